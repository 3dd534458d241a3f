#pragma once

#include "playback/PlaySource.h"

#include <QString>

namespace orvante {

class MediaSources;
class MidiOut;
class PlaybackView;
class ScoreDocument;
class ScorePlayer;

// The commands of the Play menu and toolbar: Play and Stop for the four sources, the score start
// of the recording window, "All Sound Off" and "Play Note C4".
class PlaybackCommands {
public:
    static constexpr int kMinBaseTempo = 30;
    static constexpr int kPageColumns = 34;

    PlaybackCommands(ScoreDocument& document, MidiOut& midi, ScorePlayer& player,
                     PlaybackView& view, MediaSources& media);

    void StartPlayback();
    void StopPlayback();
    // The recording window's start for a score or a WAV name: locks first, then plays.
    void StartRecordingPlayback();
    // "All Sound Off": every channel silenced.
    void AllSoundOff();
    // "Play Note C4": middle C on channel 0 at velocity 127, with no note off after it.
    void PlayNoteC4();

    const QString& playFileName() const { return m_playFileName; }

private:
    PlaySource takeSource();
    // Steps shared by Play and the recording start: tempo floor, programs, pitches, start
    // position, X, page, first interval and start.
    void startScore();

    ScoreDocument& m_document;
    MidiOut& m_midi;
    ScorePlayer& m_player;
    PlaybackView& m_view;
    MediaSources& m_media;
    QString m_playFileName;
};

} // namespace orvante
