#pragma once

#include <QString>

namespace orvante {

// What the recording studio sees of the rest of the program: the control panel's source
// selectors and Captions switch, the selection's last column, the score player's position and
// stop request, and the sources it starts and stops. The program connects it to the main window
// and the player; tests give their own.
class RecordingHost {
public:
    virtual ~RecordingHost() = default;

    // The file-name box Text5, as typed: what names, tests and the source choice go by.
    virtual QString fileNameText() const = 0;
    // The file on disk the box names, used only to open it.
    virtual QString openFileName() const { return fileNameText(); }
    // "CD Trk" (OptCD) selected.
    virtual bool cdSelected() const = 0;
    // The CD track box CDTrack, as typed.
    virtual QString cdTrackText() const = 0;
    // The Captions switch CapCheck of the main window.
    virtual bool captionsOn() const = 0;
    // The number in the selection's last-column box Text4.
    virtual double selectionLastColumn() const = 0;

    // The score player: the column most recently started, and the stop request its next tick
    // acts on.
    virtual int playPosition() const = 0;
    virtual void setStopRequested(bool stop) = 0;
    // Whether the sound of the player's last tick has been played out (its messages may be
    // timed a little after the tick); a recording that ends with the score waits for it.
    virtual bool lastTickSounded() const = 0;

    // The score (or a WAV file, by its name) played for a recording; locks the staves first.
    virtual void StartRecordingPlayback() = 0;
    virtual void PlayMidiFile(const QString& fileName) = 0;
    virtual void StopMidiFile() = 0;
    virtual void PlayCdTrack(const QString& trackText) = 0;
    virtual void StopCdAudio() = 0;
    // Stops WAV playback with its progress timer and Playing badge.
    virtual void StopWaveFile() = 0;
    // The main window's file dialog, opened in its Save As mode with this file pattern.
    virtual void ShowSaveDialog(const QString& pattern) = 0;
};

} // namespace orvante
