#pragma once

#include "recording/RecordWindowLooks.h"

#include <QString>
#include <functional>

namespace orvante {

class MediaControl;
class RecordingHost;
class UnfinishedTakes;
class UserPrompt;

namespace RecordingText {
inline QString startCaption() {
    return QStringLiteral("Start Recording");
}
inline QString stopCaption() {
    return QStringLiteral("Stop Recording");
}
inline QString go() {
    return QStringLiteral("go");
}
inline QString stop() {
    return QStringLiteral("stop");
}
inline QString statusRecording() {
    return QStringLiteral("Recording");
}
inline QString statusFinished() {
    return QStringLiteral("Finished ");
}
inline QString statusNotSaved() {
    return QStringLiteral("Not saved");
}
inline QString wavWarning() {
    return QStringLiteral("Can't record a WAV file while playing a WAV file");
}
inline QString noFileName() {
    return QStringLiteral("You must enter a filename.");
}
inline QString openError() {
    return QStringLiteral("Error opening waveaudio");
}
inline QString formatError() {
    return QStringLiteral("Error setting capture recording paramaters");
}
} // namespace RecordingText

// The recording window's logic: its file name and format, the Start/Stop toggle and the capture
// behind it, the watch timer tmrRecord, the close, and the looks and tips of its controls. The
// state lives here as data; the window mirrors it after every change.
//
// Idle ("Start Recording", Command1 "go", tmrRecord off) -> Recording ("Stop Recording", "go",
// on) -> Stopping ("Start Recording", "stop", on) -> Idle at the next watch tick, which saves.
// A score recording also ends by itself when the player reaches the selection's last column.
class RecordingStudio {
public:
    static constexpr int kWatchIntervalMs = 10;

    RecordingStudio(MediaControl& media, RecordingHost& host, UserPrompt& prompt);

    // Runs after every change of state, so the window can show it.
    void setChangedHandler(std::function<void()> handler) { m_changed = std::move(handler); }
    // Asked to move the keyboard focus to the file box.
    void setFocusFileBoxHandler(std::function<void()> handler) {
        m_focusFileBox = std::move(handler);
    }

    // Where the files of running recordings are remembered, so a crash leaves a trace; none when
    // null.
    void setUnfinishedTakes(UnfinishedTakes* takes) { m_takes = takes; }

    // The window's load, in two halves around shaping and showing it: first the label and the
    // format list with format 8 selected, then (once shown) the default file name, which may warn
    // about a WAV name.
    void loadControls();
    void applyDefaultFileName(const QString& currentDir);

    // The user's edits.
    void setFileText(const QString& text);
    void setFormatIndex(int index);

    // cmdStart's Click: the Start/Stop toggle.
    void toggle();
    // Command1's own Click: Start Recording on cmdStart, and "go"/"stop" swapped.
    void command1Click();
    // The keyboard-only buttons beyond the visible area: Command3 plays the MIDI file the
    // file-name box names, Command5 stops it, Command6 plays the named file as a sound, Command2
    // opens the file dialog in Save As mode for WAV names.
    void command3Click();
    void command5Click();
    void command6Click();
    void command2Click();
    // tmrRecord's tick.
    void watchTick();
    // A recording runs (from Start until it is saved).
    bool takeRunning() const { return m_watch; }
    // Stops and saves the running recording now, as the watch would after Stop.
    void finishTake();
    // The window unloads: the capture is discarded, WAV, MIDI and CD playback stop.
    void unload();

    // Pointer events of the controls, as named in the window.
    void recDown();
    void recUp();
    void recMove();
    void label1Down();
    void label1Up();
    void label1Move();
    void closeDown();
    void closeUp();
    void label2Down();
    void label2Up();
    void label2Move();
    void image2Down();
    void image2Up();
    void image2Move();
    void backgroundMove();
    void fileBoxMove();
    void formatListMove();
    void tipTextMove();
    void tipTimerTick();
    // Image2's click shows or hides the help text; a double click on the help text hides it.
    void infoClick();
    void helpDoubleClick();

    // State.
    const QString& cmdStartCaption() const { return m_cmdStart; }
    const QString& label1Text() const { return m_label1; }
    const QString& command1Caption() const { return m_command1; }
    bool watchEnabled() const { return m_watch; }
    bool statusVisible() const { return m_statusVisible; }
    const QString& statusText() const { return m_statusText; }
    const QString& fileText() const { return m_fileText; }
    int formatIndex() const { return m_formatIndex; }
    bool fileBoxEnabled() const { return m_fileBoxEnabled; }
    bool formatListEnabled() const { return m_formatListEnabled; }
    bool helpVisible() const { return m_helpVisible; }
    const RecordWindowLooks& looks() const { return m_looks; }
    // The running recording plays the score (its automatic end applies).
    bool recordingScore() const { return m_scoreSource; }

private:
    void start();
    void requestStop();
    bool BeginCapture();
    void abandonStart();
    QString captureStatus(const char* item);
    void forgetPartialFile();
    void FinishCapture();
    void setCaptions(const QString& caption);
    bool stopShown() const;
    bool tipsAllowed() const;
    void changed();

    MediaControl& m_media;
    RecordingHost& m_host;
    UserPrompt& m_prompt;
    std::function<void()> m_changed;
    std::function<void()> m_focusFileBox;
    UnfinishedTakes* m_takes = nullptr;
    QString m_partialFile;

    QString m_cmdStart = RecordingText::startCaption();
    QString m_label1 = RecordingText::startCaption();
    QString m_command1 = RecordingText::go();
    bool m_watch = false;
    bool m_statusVisible = false;
    QString m_statusText;
    QString m_fileText;
    int m_formatIndex = -1;
    bool m_fileBoxEnabled = true;
    bool m_formatListEnabled = true;
    bool m_helpVisible = false;
    bool m_scoreSource = false;
    RecordWindowLooks m_looks;
};

} // namespace orvante
