#include "app/ProgramWindow.h"

#include "app/ControlPanel.h"
#include "app/PictureImage.h"
#include "files/ui/FileDialogController.h"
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

FileCommands::Widgets fileWidgets(MainWindow& window) {
    ControlPanel& panel = window.controlPanel();
    return {.window = &window,
            .openFile = window.action(QStringLiteral("mnuOpenfile")),
            .saveAs = window.action(QStringLiteral("mnuSaveAs")),
            .loadFile = panel.loadFileButton(),
            .fileNameBox = panel.fileNameBox(),
            .sharingTheBox = {panel.deviceList(), panel.instrumentList(), panel.programBox()},
            .editingModule = panel.editingModule(),
            .selectLock = [&panel] { panel.selectLock(); }};
}

} // namespace

ProgramWindow::ProgramWindow(Artwork& art, MidiPort& midiPort, MediaControl& media,
                             UserPrompt* prompt)
    : m_window(art, midiPort, media),
      m_playback(playbackPanel(m_window.controlPanel()), m_window.document(), m_window.midiOut(),
                 media, &m_window.staffController().staves()),
      m_recording(m_window, art, m_playback, prompt),
      m_files(fileWidgets(m_window), m_window.document(), prompt) {
    m_playback.connectActions(m_window.action(QStringLiteral("mnuPlayScore")),
                              m_window.action(QStringLiteral("mnuStop")),
                              m_window.action(QStringLiteral("mnuAllSoundOff")),
                              m_window.action(QStringLiteral("mnuPlayNoteC4")));
    m_recording.setSaveDialog(
        [this](const QString& pattern) { m_files.dialogs().ShowSaveDialog(pattern); });
    m_playback.setRealFileName(
        [this](const QString& text) { return m_files.chosenFileName().realFor(text); });
}

} // namespace orvante
