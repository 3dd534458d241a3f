/*
 * Builds the main window and joins playback, recording, file and export commands to it. The two
 * helpers in front turn the window's controls and menu actions into the structures those parts
 * take, and the constructor passes them on in member order, because each part uses ones built
 * before it. Links that point forward to the file commands are set in the constructor's body as
 * callbacks. Afterwards control flows through menu actions and signals, apart from the restore
 * offer and the exit signals, which are called from outside.
 */
#include "app/ProgramWindow.h"

#include "app/ControlPanel.h"
#include "app/ExitSignals.h"
#include "files/ui/FileDialogController.h"
#include "guidance/ui/MessagePanel.h"
#include "look/PictureImage.h"
#include "playback/ScorePlayer.h"
#include "recording/ui/RecordWindowLauncher.h"
#include "staff/ui/StaffController.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace orvante {

namespace {

// The last entry is a callback, so the playback side can work the Lock switch without knowing
// ControlPanel. It runs the Lock handler first and selects the Lock button second.
PlaybackPanel playbackPanel(ControlPanel& panel) {
    return {&panel,
            panel.noteCounter(),
            panel.scroll(),
            panel.cdOption(),
            panel.fileNameBox(),
            [&panel] {
                panel.runLockHandler();
                panel.selectLock();
            }};
}

FileCommands::Widgets fileWidgets(MainWindow& window, const QString& userFolder) {
    ControlPanel& panel = window.controlPanel();
    return {.window = &window,
            .openFile = window.action(QStringLiteral("mnuOpenfile")),
            .saveAs = window.action(QStringLiteral("mnuSaveAs")),
            .loadFile = panel.loadFileButton(),
            .fileNameBox = panel.fileNameBox(),
            .sharingTheBox = {panel.deviceList(), panel.instrumentList(), panel.programBox()},
            .editingModule = panel.editingModule(),
            .selectLock = [&panel] { panel.selectLock(); },
            .startFolder = userFolder};
}

ExportCommands::Setup exportSetup(MainWindow& window, FileCommands& files,
                                  const QString& userFolder) {
    // The callback below keeps the box and not its text, so each call translates what the box
    // shows at that moment. It also holds files by reference, so the file commands must be built
    // before the exports and outlive them.
    QLineEdit* text5 = window.controlPanel().fileNameBox();
    return {.window = &window,
            .exportMidi = window.action(QStringLiteral("mnuExportMidi")),
            .renderWav = window.action(QStringLiteral("mnuRenderWav")),
            .exportMusicXml = window.action(QStringLiteral("mnuExportMusicXml")),
            .startFolder = userFolder,
            .scoreFile = [&files, text5] { return files.chosenFileName().realFor(text5->text()); },
            .chooseTarget = {},
            .report = [panel = window.controlPanel().messagePanel()](
                          const QString& text) { panel->showMessage(text); }};
}

} // namespace

ProgramWindow::ProgramWindow(Artwork& art, MidiPort& midiPort, MediaControl& media,
                             UserPrompt* prompt, const QString& userFolder)
    : m_window(art, midiPort, media),
      m_playback(playbackPanel(m_window.controlPanel()), m_window.document(), m_window.midiOut(),
                 media, &m_window.staffController().staves()),
      m_recording(m_window, art, m_playback, prompt),
      m_files(fileWidgets(m_window, userFolder), m_window.document(), prompt),
      m_exports(exportSetup(m_window, m_files, userFolder), m_window.document(), prompt),
      m_unsavedWork(m_window, m_files, prompt), m_lastWindow(m_window) {
    // The window's own load sequence is not started here; the caller does that through load().
    m_recording.launcher().setStartFolder(userFolder);
    m_playback.connectActions(m_window.action(QStringLiteral("mnuPlayScore")),
                              m_window.action(QStringLiteral("mnuStop")),
                              m_window.action(QStringLiteral("mnuAllSoundOff")),
                              m_window.action(QStringLiteral("mnuPlayNoteC4")));
    // The recording and playback parts are built before m_files, so they get their way to it here,
    // as callbacks that look it up only when called.
    m_recording.setSaveDialog(
        [this](const QString& pattern) { m_files.dialogs().ShowSaveDialog(pattern); });
    m_playback.setRealFileName(
        [this](const QString& text) { return m_files.chosenFileName().realFor(text); });
    // No tick of the player's own thread may come between the last silence and the output's
    // closing.
    QObject::connect(&m_window, &MainWindow::shuttingDown, &m_window,
                     [this] { m_playback.player().setTimerEnabled(false); });
}

// Defined here because the header only declares ExitSignals, and unique_ptr needs the full type to
// delete it. Members go in reverse order, so the controllers are gone before the window they refer
// to.
ProgramWindow::~ProgramWindow() = default;

bool ProgramWindow::offerWhatTheLastRunLeft() {
    const bool restored = m_unsavedWork.offerRestore();
    // The notice follows the restore offer and has no influence on the result, which reports the
    // restore alone.
    m_recording.tellLeftOverTakes();
    return restored;
}

void ProgramWindow::endOnExitSignals() {
    // A second call keeps the handlers already installed. On a signal keepOnEnd runs before
    // ExitProgram, while the window has not yet begun to shut down.
    if (!m_exitSignals) {
        m_exitSignals = std::make_unique<ExitSignals>([this] {
            m_unsavedWork.keepOnEnd();
            m_window.ExitProgram();
        });
    }
}

} // namespace orvante
