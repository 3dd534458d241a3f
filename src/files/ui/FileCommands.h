#pragma once

#include "files/ChosenFileName.h"
#include "files/FileFlowHost.h"

#include <QList>
#include <QObject>
#include <functional>
#include <memory>

class QAbstractButton;
class QAction;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace orvante {

class FileDialogController;
class ScoreDocument;
class UserPrompt;

// The score file commands of the main window: menu "Open File" (which toolbar button 1 also
// runs), the "File" button above the file-name box, menu "Save As" (toolbar button 4). It shows
// the chosen name in Text5, keeps its kind in the hidden options OptScore (".sng") and OptWav
// (".wav") of the editing module, and an option that becomes selected selects Lock.
class FileCommands : public QObject, public FileFlowHost {
    Q_OBJECT

public:
    // The main window's controls the commands use.
    struct Widgets {
        QWidget* window = nullptr;           // main: owns the dialog, parent of message boxes
        QAction* openFile = nullptr;         // mnuOpenfile
        QAction* saveAs = nullptr;           // mnuSaveAs
        QAbstractButton* loadFile = nullptr; // Loadfile, "File"
        QLineEdit* fileNameBox = nullptr;    // Text5
        QList<QWidget*> sharingTheBox;       // Combo1, Combo2, Text1 in Text5's place
        QWidget* editingModule = nullptr;    // Picture8, holds OptScore and OptWav
        std::function<void()> selectLock;    // selects OptLock (running its handler)
        QString startFolder;                 // where the dialog starts ("": the current folder)
    };

    // prompt answers the message boxes (standard message boxes over the window when null).
    FileCommands(const Widgets& widgets, ScoreDocument& document, UserPrompt* prompt = nullptr,
                 QObject* parent = nullptr);
    ~FileCommands() override;

    // The name last chosen, for Play, Stop and the recording window: they open
    // chosenFileName().realFor(Text5's text), the file on disk that Text5 names.
    const ChosenFileName& chosenFileName() const { return m_chosen; }
    FileDialogController& dialogs() { return *m_dialogs; }
    QRadioButton* optScore() const { return m_optScore; }
    QRadioButton* optWav() const { return m_optWav; }

    // Opens a file named on the program's command line as the Open dialog's OK would.
    void openNamedFile(const QString& path);

    // The file-name box and the name last chosen as they were (unsaved work restored).
    void restoreFileName(const QString& boxText, const QString& chosenShown,
                         const QString& chosenReal);

    void setFileNameText(const QString& text) override;
    void selectFileKind(FileKind kind) override;
    void showFileNameBox() override;
    void scoreCaptured() override { emit scoreLinesCaptured(); }
    void scoreSaved(const QString& realName) override { emit scoreFileSaved(realName); }
    void scoreLoaded(const QString& realName) override { emit scoreFileLoaded(realName); }

signals:
    // Save As took the score's lines to save (when it was chosen).
    void scoreLinesCaptured();
    // The score was saved as, or loaded from, the file of this real name.
    void scoreFileSaved(const QString& realName);
    void scoreFileLoaded(const QString& realName);

private:
    Widgets m_widgets;
    std::unique_ptr<UserPrompt> m_ownPrompt;
    ChosenFileName m_chosen;
    std::unique_ptr<FileDialogController> m_dialogs;
    QRadioButton* m_optScore = nullptr;
    QRadioButton* m_optWav = nullptr;
};

} // namespace orvante
