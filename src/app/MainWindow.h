#pragma once

#include "app/ControlPanel.h"

#include <QHash>
#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;

namespace orvante {

class Artwork;
class ControlPanel;
class MediaControl;
class MidiOut;
class MidiPort;
class ScoreDocument;
class StaffController;
class StartWindow;
class CaptionController;
class GuidanceController;

// The main window "main": its frame, menu bar, the control panel along the top, the voice
// panel on the left and the four staff containers. It owns the score document and the MIDI
// output for the program's life; the controllers of each subsystem wire their commands to its
// controls and actions.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kWidthTwips = 9660;
    static constexpr int kHeightTwips = 6720;

    MainWindow(Artwork& art, MidiPort& midiPort, MediaControl& media, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The construction sequence: lists, score, MIDI output, voice defaults; then the start
    // window (if any) goes and this window shows, at the top-left corner of the screen.
    void load(StartWindow* start = nullptr);

    ScoreDocument& document() const { return *m_document; }
    MidiOut& midiOut() const { return *m_midiOut; }
    // The staves, the voice panel's controls and the editing module's boxes.
    StaffController& staffController() const { return *m_staffController; }
    MediaControl& media() const { return m_media; }

    ControlPanel& controlPanel() const { return *m_controlPanel; }
    // The caption tip and its controller (staff views report drawn elements to it).
    CaptionController& captions() const { return *m_captions; }
    // The voice panel (Picture5) and the staff containers of voices 1 to 4
    // (Picture3, Picture4, Picture1, Picture2).
    QWidget* voicePanel() const { return m_voicePanel; }
    QWidget* staffContainer(int voice) const;

    // Menu items by their names: mnuOpenfile, mnuSaveAs, mnuExit, mnuPlayScore,
    // mnuPlayNoteC4, mnuStop, mnuAllSoundOff, mnuPlayRecord, mnuRecordInput, mnuHelpFile,
    // mnuCopyright, mnuHomepage.
    QAction* action(const QString& name) const { return m_actions.value(name); }

    // Finishes the work that must not be lost (a recording in progress is saved, see
    // `finishing`), closes this window (running its shutdown), closes every other window of the
    // program without running anything of theirs, and ends the program.
    void ExitProgram();

    // While `busy` answers true (a recording runs), closing this window leaves the MIDI output
    // and the media devices alone: the shutdown waits for completeShutDown().
    void setShutDownWaitsWhile(std::function<bool()> busy) { m_shutDownWaits = std::move(busy); }
    // Runs a shutdown that waited, once; nothing otherwise.
    void completeShutDown();
    // The window has been closed (it may still wait to shut down).
    bool isClosed() const { return m_closed; }

signals:
    // The window is closing (close box, Exit, session end): emitted once, before it goes.
    void closing();
    // Exit has begun: work in progress must be finished now, before anything closes.
    void finishing();
    // The shutdown starts: the MIDI output closes next, so nothing may send through it any more
    // (the score player, which ticks on its own thread, stops here).
    void shuttingDown();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus();
    void wireCommands();
    QList<ControlPanel::DeviceEntry> deviceEntries() const;
    void shutDown();
    QAction* addItem(class QMenu* menu, const char* name, const QString& text);

    MediaControl& m_media;
    ScoreDocument* m_document = nullptr;
    ControlPanel* m_controlPanel = nullptr;
    std::unique_ptr<MidiOut> m_midiOut;
    StaffController* m_staffController = nullptr;
    QWidget* m_central = nullptr;
    QWidget* m_voicePanel = nullptr;
    QWidget* m_staves[4] = {};
    QHash<QString, QAction*> m_actions;
    CaptionController* m_captions = nullptr;
    GuidanceController* m_guidance = nullptr;
    bool m_closed = false;
    bool m_shutDownPending = false;
    std::function<bool()> m_shutDownWaits;
};

} // namespace orvante
