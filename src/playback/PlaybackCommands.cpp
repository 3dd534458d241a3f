/*
 * Turns the Play and Stop commands into calls on the media sources, the score player or the MIDI
 * output. Each first reads the source from the view; files and CD tracks are handed on, while a
 * score goes through startScore, which prepares document, MIDI and player before the timer is
 * enabled.
 */
#include "playback/PlaybackCommands.h"

#include "midi/MidiOut.h"
#include "playback/MediaSources.h"
#include "playback/PlaybackView.h"
#include "playback/ScorePlayer.h"
#include "score/NumberRules.h"
#include "score/ScoreDocument.h"

namespace orvante {

PlaybackCommands::PlaybackCommands(ScoreDocument& document, MidiOut& midi, ScorePlayer& player,
                                   PlaybackView& view, MediaSources& media)
    : m_document(document), m_midi(midi), m_player(player), m_view(view), m_media(media) {}

PlaySource PlaybackCommands::takeSource() {
    m_playFileName = PlayFileNameOf(m_view.fileNameText());
    return PlaySourceOf(m_view.cdSelected(), m_playFileName);
}

void PlaybackCommands::StartPlayback() {
    switch (takeSource()) {
    case PlaySource::CdTrack:
        m_media.PlayCdTrack(m_view.cdTrackText());
        return;
    case PlaySource::WaveFile:
        // The name on disk is used for opening, since the stored one is upper-cased and may not
        // match it.
        m_media.PlayWaveFile(m_view.openFileName());
        return;
    case PlaySource::MidiFile:
        m_media.PlayMidiFile(m_view.openFileName());
        return;
    case PlaySource::Score:
        break;
    }
    m_view.lockStaves();
    // Must come before startScore, which overwrites the position where the old marks are.
    ClearColumnMarks(m_view, m_player.playPosition());
    startScore();
}

// The CD selector is not consulted here, and a name ending in MID starts the score.
void PlaybackCommands::StartRecordingPlayback() {
    m_view.lockStaves();
    m_playFileName = PlayFileNameOf(m_view.fileNameText());
    if (m_playFileName.endsWith(QLatin1String("WAV"))) {
        m_media.PlayWaveFile(m_view.openFileName());
        return;
    }
    m_player.setPlayPosition(0);
    ClearColumnMarks(m_view, 0);
    startScore();
}

void PlaybackCommands::startScore() {
    // A MIDI port that went away and came back (its program or server restarted) plays again.
    m_midi.RetryLostDevice();
    // The floor is written back into the box, so the interval read from it below is at least 30: a
    // tempo of 20 becomes 30.
    if (m_document.Text6().number() < kMinBaseTempo) {
        m_document.Text6().setText(QString::number(kMinBaseTempo));
    }
    for (int v = 1; v <= 4; ++v) {
        m_midi.SelectProgram(v, 0, roundToInt(m_document.Inst(v).number()));
    }
    for (int v = 1; v <= 4; ++v) {
        m_document.score().RebuildPitches(v);
    }
    // Clears the request that an earlier StopPlayback left set, before the timer can run.
    m_player.setStopRequested(false);
    m_player.setPlayPosition(m_document.selectionFirst());
    m_view.setNoteCounter(QString::number(m_player.playPosition()));
    m_document.LineX().setText(QString::number(kPageColumns));
    m_player.setScrollPage(1);
    m_player.setTimerInterval(roundToInt(m_document.Text6().number()));
    // With voice 1 off nothing plays, whatever the other voices' boxes say.
    if (m_document.voiceOn(1)) {
        m_player.setTimerEnabled(true);
    }
}

void PlaybackCommands::StopPlayback() {
    switch (takeSource()) {
    case PlaySource::CdTrack:
        m_media.StopCdAudio();
        return;
    case PlaySource::WaveFile:
        m_media.StopWaveFile();
        return;
    case PlaySource::MidiFile:
        m_media.StopMidiFile();
        return;
    case PlaySource::Score:
        break;
    }
    // The request is for the player; notes already sounding are silenced separately.
    m_player.setStopRequested(true);
    m_midi.AllSoundOff();
}

void PlaybackCommands::AllSoundOff() {
    m_midi.AllSoundOff();
}

void PlaybackCommands::PlayNoteC4() {
    m_midi.NoteOn(0, 60, 127);
}

} // namespace orvante
