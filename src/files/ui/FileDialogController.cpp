/*
 * Runs the single file dialog and hands its answer to m_flow. The commands load or reuse the
 * dialog and then set its mode; OK reads the answer, unloads the dialog and calls accept, while
 * Cancel just unloads it. m_dialog is a QPointer, so it becomes null by itself if the parent
 * window deletes the dialog first.
 */
#include "files/ui/FileDialogController.h"

#include "files/FileFlowHost.h"
#include "files/ui/OpenDialog.h"

namespace orvante {

const QString& FileDialogController::openFilePattern() {
    // Static, because the function returns a reference that must outlive the call.
    static const QString pattern = QStringLiteral("*.sng;*.wav;*.mid");
    return pattern;
}

const QString& FileDialogController::fileButtonPattern() {
    static const QString pattern = QStringLiteral("*.sng;*.wav");
    return pattern;
}

const QString& FileDialogController::savePattern() {
    static const QString pattern = QStringLiteral("*.sng");
    return pattern;
}

FileDialogController::FileDialogController(ScoreDocument& document, FileFlowHost& host,
                                           UserPrompt& prompt, ChosenFileName& chosen,
                                           QWidget* dialogParent)
    : m_host(host), m_prompt(prompt), m_flow(document, host, prompt, chosen),
      m_dialogParent(dialogParent) {}

FileDialogController::~FileDialogController() {
    // The dialog is a child of the main window and could otherwise outlive this controller while
    // still holding a reference to the prompt. If the parent has already deleted it, the pointer
    // is null and delete does nothing.
    delete m_dialog.data();
}

OpenDialog* FileDialogController::dialog() const {
    return m_dialog;
}

void FileDialogController::ShowOpenDialog(const QString& pattern) {
    m_host.showFileNameBox();
    OpenDialog* dialog = loadDialog();
    dialog->setMode(ScoreFileFlow::Mode::Open, pattern);
}

void FileDialogController::ShowSaveDialog(const QString& pattern) {
    // Taken before the dialog appears: the dialog is modeless, so the score can still change while
    // it is open.
    m_flow.captureScoreLines();
    OpenDialog* dialog = loadDialog();
    dialog->setMode(ScoreFileFlow::Mode::SaveAs, pattern);
}

void FileDialogController::OpenNamedFile(const QString& path) {
    m_host.showFileNameBox();
    // The path stands in for both values that onOk reads from the dialog, the path box's text and
    // the picked name.
    m_flow.accept(ScoreFileFlow::Mode::Open, path, path);
}

OpenDialog* FileDialogController::loadDialog() {
    OpenDialog* dialog = m_dialog;
    if (dialog == nullptr) {
        // The roots and start folder are read only here, so setting them while a dialog is shown
        // affects the next one.
        dialog = new OpenDialog(m_prompt, m_dialogParent, m_roots, m_startFolder);
        m_dialog = dialog;
        connect(dialog, &OpenDialog::okRequested, this, &FileDialogController::onOk);
        connect(dialog, &OpenDialog::cancelRequested, this, &FileDialogController::onCancel);
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

void FileDialogController::unloadDialog() {
    OpenDialog* dialog = m_dialog;
    // Cleared before the deferred deletion, so a command that comes in meanwhile creates a new
    // dialog instead of reusing the one about to go.
    m_dialog = nullptr;
    if (dialog != nullptr) {
        dialog->hide();
        // This runs inside a signal the dialog itself emitted; deleting it at once would destroy
        // the sender while its code is still on the call stack.
        dialog->deleteLater();
    }
}

void FileDialogController::onOk() {
    const OpenDialog* dialog = m_dialog;
    if (dialog == nullptr) {
        return;
    }
    // The answers are copied out now because unloadDialog hides the dialog and gives up the
    // pointer to it.
    const ScoreFileFlow::Mode mode = dialog->mode();
    const QString pathText = dialog->pathBoxText();
    const QString picked = dialog->pickedName();
    // The dialog goes first, so the messages of saving and loading stand alone.
    unloadDialog();
    m_flow.accept(mode, pathText, picked);
}

void FileDialogController::onCancel() {
    unloadDialog();
}

} // namespace orvante
