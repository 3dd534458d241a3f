/*
 * Drives wave, MIDI and CD playback by sending command strings through MediaControl. The aliases
 * "sound", "midi" and "cdaudio" are fixed, so a stop function finds its device without any state
 * kept here. Starting a file first stops and closes its alias, then opens and plays. The CD path
 * also parses replies to turn a track number into a start position.
 */
#include "media/MediaPlayer.h"

#include "media/MediaControl.h"

#include <cmath>

namespace orvante {

// Doubling inner quotes keeps the name one element: a"b becomes "a""b".
QString QuoteMediaName(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Leading spaces and trailing text are ignored, so " -12.5 ms" gives -12.5.
double MediaReplyNumber(const QString& reply) {
    qsizetype i = 0;
    const qsizetype n = reply.size();
    while (i < n && reply[i] == QLatin1Char(' '))
        ++i;
    const qsizetype start = i;
    if (i < n && (reply[i] == QLatin1Char('-') || reply[i] == QLatin1Char('+')))
        ++i;
    bool digits = false;
    // isDigit also accepts digits of other scripts; the code check limits the number to ASCII.
    while (i < n && reply[i].isDigit() && reply[i].unicode() < 128) {
        ++i;
        digits = true;
    }
    if (i < n && reply[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && reply[i].isDigit() && reply[i].unicode() < 128) {
            ++i;
            digits = true;
        }
    }
    // A lone sign or point has no digit and counts as 0.
    if (!digits)
        return 0.0;
    bool ok = false;
    const double value = reply.mid(start, i - start).toDouble(&ok);
    return ok ? value : 0.0;
}

void PlayWaveFile(MediaControl& media, const QString& fileName) {
    // Frees the alias first, since "open" fails with AliasInUse while it is still open.
    StopWaveFile(media);
    media.MciCommand(QStringLiteral("open waveaudio!") + QuoteMediaName(fileName) +
                     QStringLiteral(" alias sound"));
    media.MciCommand(QStringLiteral("play sound"));
}

void StopWaveFile(MediaControl& media) {
    media.MciCommand(QStringLiteral("stop sound"));
    media.MciCommand(QStringLiteral("close sound"));
}

void PlayMidiFile(MediaControl& media, const QString& fileName) {
    StopMidiFile(media);
    media.MciCommand(QStringLiteral("open sequencer!") + QuoteMediaName(fileName) +
                     QStringLiteral(" alias midi"));
    media.MciCommand(QStringLiteral("play midi"));
}

void StopMidiFile(MediaControl& media) {
    media.MciCommand(QStringLiteral("stop midi"));
    media.MciCommand(QStringLiteral("close midi"));
}

void PlayCdTrack(MediaControl& media, const QString& trackText) {
    QString reply;
    media.MciCommand(QStringLiteral("open cdaudio"));
    // Set before the position query, so that the reply and "play ... from" both count in
    // milliseconds.
    media.MciCommand(QStringLiteral("set cdaudio time format milliseconds"));
    if (media.MciCommand(QStringLiteral("status cdaudio current track"), &reply) != MciError::Ok ||
        MediaReplyNumber(reply) == 0.0)
        return;
    const auto track = static_cast<long long>(std::nearbyint(MediaReplyNumber(trackText)));
    reply.clear();
    if (media.MciCommand(QStringLiteral("status cdaudio position track %1").arg(track), &reply) !=
        MciError::Ok)
        return;
    const auto start = static_cast<long long>(std::nearbyint(MediaReplyNumber(reply)));
    // A position of 0 also stands for a reply without a number, so nothing is played.
    if (start == 0)
        return;
    media.MciCommand(QStringLiteral("play cdaudio from %1").arg(start));
}

void StopCdAudio(MediaControl& media) {
    media.MciCommand(QStringLiteral("stop cdaudio"));
    media.MciCommand(QStringLiteral("close cdaudio"));
}

} // namespace orvante
