#pragma once

#include <QString>

namespace orvante {

class MediaControl;

// The window side of WAV playback: the "Playing" badge LablPlay and its progress timer Timer2.
class WaveBadge {
public:
    virtual ~WaveBadge() = default;
    virtual void setBadgeVisible(bool visible) = 0;
    virtual void setBadgeText(const QString& text) = 0;
    // Timer2: ticks every kProgressIntervalMs while enabled and calls onProgressTimer().
    virtual void setProgressTimerEnabled(bool enabled) = 0;
};

// The badge's progress text for progress (position / length, single precision) x 100: the
// value rounded to a whole number, nothing for 0, then " % completed" ("37 % completed").
QString WaveProgressText(float progress);

// Plays and stops the three media sources of the Play and Stop commands, and keeps the badge of
// WAV playback: the badge shows while a WAV file plays and tells its progress every half second.
class MediaSources {
public:
    static constexpr int kProgressIntervalMs = 500;

    // The badge may be null (no window).
    MediaSources(MediaControl& media, WaveBadge* badge);

    void PlayWaveFile(const QString& fileName);
    void StopWaveFile();
    void PlayMidiFile(const QString& fileName);
    void StopMidiFile();
    void PlayCdTrack(const QString& trackText);
    void StopCdAudio();

    // Timer2's tick.
    void onProgressTimer();

    MediaControl& media() { return m_media; }

private:
    MediaControl& m_media;
    WaveBadge* m_badge;
};

} // namespace orvante
