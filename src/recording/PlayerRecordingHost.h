#pragma once

#include "recording/RecordingHost.h"

#include <functional>

namespace orvante {

class MediaSources;
class PlaybackCommands;
class PlaybackView;
class ScoreDocument;
class ScorePlayer;

// The recording studio's host over the program's own parts: the control panel as the player
// sees it, the score's selection, the score player, its commands and the media sources. The
// Captions switch is asked through `captionsOn` (the main window's CapCheck).
class PlayerRecordingHost : public RecordingHost {
public:
    PlayerRecordingHost(PlaybackView& view, ScoreDocument& document, ScorePlayer& player,
                        PlaybackCommands& commands, MediaSources& media,
                        std::function<bool()> captionsOn);

    QString fileNameText() const override;
    QString openFileName() const override;
    bool cdSelected() const override;
    QString cdTrackText() const override;
    bool captionsOn() const override;
    double selectionLastColumn() const override;
    int playPosition() const override;
    void setStopRequested(bool stop) override;
    bool lastTickSounded() const override;
    void StartRecordingPlayback() override;
    void PlayMidiFile(const QString& fileName) override;
    void StopMidiFile() override;
    void PlayCdTrack(const QString& trackText) override;
    void StopCdAudio() override;
    void StopWaveFile() override;
    void ShowSaveDialog(const QString& pattern) override;

    // The file dialog's Save As command, once the file commands exist.
    void setSaveDialog(std::function<void(const QString&)> show) { m_saveDialog = std::move(show); }

private:
    PlaybackView& m_view;
    ScoreDocument& m_document;
    ScorePlayer& m_player;
    PlaybackCommands& m_commands;
    MediaSources& m_media;
    std::function<bool()> m_captionsOn;
    std::function<void(const QString&)> m_saveDialog;
};

} // namespace orvante
