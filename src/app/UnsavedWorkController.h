#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace orvante {

class FileCommands;
class MainWindow;
class UnsavedWorkFile;
class UnsavedWorkKeeper;
class UserPrompt;
struct UnsavedWork;

// Wires the copy of the work in progress into the main window: the score, its boxes and the
// file-name box are kept in a copy while they hold changes that are not saved; Open, Save As and
// the toolbar's Clear end that, as does the user's closing of the main window (Exit, the close
// box). An end the program is made to take (ProgramWindow's exit signals) keeps the copy. At the
// next start the copy a run that ended abnormally left is offered back.
class UnsavedWorkController : public QObject {
    Q_OBJECT

public:
    // prompt answers the start's question (standard message boxes over the window when null).
    UnsavedWorkController(MainWindow& window, FileCommands& files, UserPrompt* prompt = nullptr);
    ~UnsavedWorkController() override;

    // Keeps the copy in `folder` from now on (the program: the user's state folder). False when
    // it cannot be kept there (another running ORVANTE keeps its own there, or the folder cannot
    // be made): error says why, and this program keeps none.
    bool keepIn(const QString& folder, QString* error = nullptr);

    // At the start, before anything else asks the user: a copy left by a run that ended without
    // closing its window is offered back (Return, Yes, restores it, marked as unsaved; No
    // discards it); one that cannot be read is set aside and the user told where. From then on
    // the copy is kept. True when the work was restored.
    bool offerRestore();

    // The coming end of the program is not the user's choice: the copy stays.
    void keepOnEnd() { m_keepOnEnd = true; }

    // Null until keepIn.
    UnsavedWorkKeeper* keeper() const { return m_keeper.get(); }
    UnsavedWorkFile* file() const { return m_file.get(); }

    // The start's question about `work`, and the notice about a copy that cannot be read (now
    // at `keptAs`).
    static QString restoreQuestion(const UnsavedWork& work);
    static QString unreadableNotice(const QString& error, const QString& keptAs);
    // Shown in the message panel when the copy cannot be written, and when it can again.
    static QString notKeptMessage(const QString& path, const QString& error);
    static QString keptAgainMessage(const QString& path);

private:
    UserPrompt& prompt();
    void restore(const UnsavedWork& work);

    MainWindow& m_window;
    FileCommands& m_files;
    UserPrompt* m_prompt;
    std::unique_ptr<UserPrompt> m_ownPrompt;
    std::unique_ptr<UnsavedWorkFile> m_file;
    std::unique_ptr<UnsavedWorkKeeper> m_keeper;
    bool m_keepOnEnd = false;
};

} // namespace orvante
