/*
 * Forwards play and stop requests for WAV, MIDI and CD to free functions that work on the media
 * control, and drives the badge around the WAV ones. Starting a WAV enables the badge's timer; its
 * ticks query length and position, write the percentage and finally stop the file.
 */
#include "playback/MediaSources.h"

#include "media/MediaControl.h"
#include "media/MediaPlayer.h"
#include "score/NumberRules.h"

namespace orvante {

QString WaveProgressText(float progress) {
    const float percent = progress * 100.0f;
    const double rounded = roundHalfEven(static_cast<double>(percent));
    QString text;
    // A progress of 0.004 rounds to 0 and leaves only the suffix; 0.125 is 12.5 percent, which
    // goes to the even 12.
    if (rounded != 0.0) {
        text = QString::number(rounded, 'f', 0);
    }
    return text + QStringLiteral(" % completed");
}

MediaSources::MediaSources(MediaControl& media, WaveBadge* badge)
    : m_media(media), m_badge(badge) {}

void MediaSources::PlayWaveFile(const QString& fileName) {
    // The stop of the previous file: the badge goes and its timer stops; the command sequence
    // below begins with the stop and close commands.
    if (m_badge) {
        m_badge->setProgressTimerEnabled(false);
        m_badge->setBadgeVisible(false);
    }
    // The qualified name reaches the free function, which the member of the same name would hide.
    orvante::PlayWaveFile(m_media, fileName);
    if (m_badge) {
        m_badge->setBadgeVisible(true);
        m_badge->setProgressTimerEnabled(true);
    }
}

void MediaSources::StopWaveFile() {
    if (m_badge) {
        m_badge->setProgressTimerEnabled(false);
        m_badge->setBadgeVisible(false);
    }
    orvante::StopWaveFile(m_media);
}

void MediaSources::PlayMidiFile(const QString& fileName) {
    orvante::PlayMidiFile(m_media, fileName);
}

void MediaSources::StopMidiFile() {
    orvante::StopMidiFile(m_media);
}

void MediaSources::PlayCdTrack(const QString& trackText) {
    orvante::PlayCdTrack(m_media, trackText);
}

void MediaSources::StopCdAudio() {
    orvante::StopCdAudio(m_media);
}

void MediaSources::onProgressTimer() {
    QString reply;
    m_media.MciCommand(QStringLiteral("status sound length"), &reply);
    const double length = MediaReplyNumber(reply);
    // A length of 0 cannot be divided by; the timer stays on, so the next tick asks again.
    if (length == 0.0) {
        if (m_badge) {
            m_badge->setBadgeText(QStringLiteral("0"));
        }
        return;
    }
    reply.clear();
    m_media.MciCommand(QStringLiteral("status sound position"), &reply);
    const double position = MediaReplyNumber(reply);
    const float progress = static_cast<float>(position) / static_cast<float>(length);
    if (m_badge) {
        m_badge->setBadgeText(WaveProgressText(progress));
    }
    // At the full length the text reaches 100 just before this stop hides the badge and ends the
    // ticks.
    if (progress >= 1.0f) {
        StopWaveFile();
    }
}

} // namespace orvante
