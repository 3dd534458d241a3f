#pragma once

#include "files/ScoreFileFlow.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

namespace orvante {

class ChosenFileName;
class FileFlowHost;
class OpenDialog;
class ScoreDocument;
class UserPrompt;

// The Open File, "File" button and Save As commands. There is at most one dialog: a command
// while it is shown reuses it and sets its caption and pattern anew; OK and Cancel unload it, so
// the next command starts again in its start folder (the program's folder, or the user's music
// folder where the program's folder is not writable).
class FileDialogController : public QObject {
    Q_OBJECT

public:
    static const QString& openFilePattern();   // "Open File" and toolbar button 1
    static const QString& fileButtonPattern(); // the "File" button above the file-name box
    static const QString& savePattern();       // "Save As" and toolbar button 4

    // dialogParent is the main window (the dialog stays above it and goes with it).
    FileDialogController(ScoreDocument& document, FileFlowHost& host, UserPrompt& prompt,
                         ChosenFileName& chosen, QWidget* dialogParent);
    ~FileDialogController() override;

    void ShowOpenDialog(const QString& pattern);
    // Captures the score's lines now; the pattern only changes which files the list shows.
    void ShowSaveDialog(const QString& pattern = savePattern());
    // A file named from outside the dialog (the program's command line), opened as if it had
    // been picked in the Open dialog's list and OK clicked: the file-name box is shown and takes
    // the name, the kind option is selected, a score file is loaded.
    void OpenNamedFile(const QString& path);

    // The shown dialog, or null.
    OpenDialog* dialog() const;
    ScoreFileFlow& flow() { return m_flow; }
    // The drive list's entries for new dialogs (the mounted roots when empty).
    void setDriveRoots(const QStringList& roots) { m_roots = roots; }
    // The folder new dialogs start in (the current folder when empty).
    void setStartFolder(const QString& folder) { m_startFolder = folder; }
    const QString& startFolder() const { return m_startFolder; }

private:
    OpenDialog* loadDialog();
    void unloadDialog();
    void onOk();
    void onCancel();

    FileFlowHost& m_host;
    UserPrompt& m_prompt;
    ScoreFileFlow m_flow;
    QWidget* m_dialogParent;
    QPointer<OpenDialog> m_dialog;
    QStringList m_roots;
    QString m_startFolder;
};

} // namespace orvante
