/*
 * Ties the main window and its file commands to a keeper that maintains a copy of unsaved work,
 * and deals with a copy left by an earlier run. keepIn comes first: it claims the file, creates
 * the keeper and connects the signals that drive it. offerRestore then settles the left-over copy
 * and starts the keeper last. Problems reported from the file's worker travel back to the window
 * as queued calls.
 */
#include "app/UnsavedWorkController.h"

#include "app/ControlPanel.h"
#include "app/MainWindow.h"
#include "files/UnsavedWork.h"
#include "files/UnsavedWorkFile.h"
#include "files/UnsavedWorkKeeper.h"
#include "files/ui/FileCommands.h"
#include "files/ui/MessageBoxPrompt.h"
#include "guidance/ui/MessagePanel.h"
#include "score/ScoreDocument.h"

#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <cstdio>

namespace orvante {

UnsavedWorkController::UnsavedWorkController(MainWindow& window, FileCommands& files,
                                             UserPrompt* prompt)
    : QObject(&window), m_window(window), m_files(files), m_prompt(prompt) {}

UnsavedWorkController::~UnsavedWorkController() {
    // The report captures this, and members are destroyed in reverse order, so m_file is still
    // alive after m_keeper has gone. Clearing the report first keeps a late problem from calling
    // into a controller that is being destroyed.
    if (m_file) {
        m_file->setProblemReport({});
    }
}

UserPrompt& UnsavedWorkController::prompt() {
    // The message-box prompt is made on first need and owned here; a prompt passed to the
    // constructor stays the caller's.
    if (m_prompt == nullptr) {
        m_ownPrompt = std::make_unique<MessageBoxPrompt>(&m_window);
        m_prompt = m_ownPrompt.get();
    }
    return *m_prompt;
}

bool UnsavedWorkController::keepIn(const QString& folder, QString* error) {
    // A second call changes nothing, even with another folder: the first one stays in use.
    if (m_keeper) {
        return true;
    }
    auto file = std::make_unique<UnsavedWorkFile>(folder);
    // The claim is made on a local object, so a failure leaves m_file and m_keeper null and
    // offerRestore then returns at once.
    if (!file->claim(error)) {
        return false;
    }
    m_file = std::move(file);
    const QString path = m_file->path();
    // path is captured by value, so the worker never reads m_file. An empty problem means that
    // writing works again.
    m_file->setProblemReport([this, path](const QString& problem) {
        // On the file's worker: the window hears of it on its own thread.
        const QString text =
            problem.isEmpty() ? keptAgainMessage(path) : notKeptMessage(path, problem);
        std::fprintf(stderr, "orvante: %s\n", qPrintable(text));
        // With this as the context object, a queued message is dropped if the controller is
        // destroyed before it is delivered.
        QMetaObject::invokeMethod(
            this, [this, text] { m_window.controlPanel().messagePanel()->showMessage(text); },
            Qt::QueuedConnection);
    });

    QLineEdit* box = m_window.controlPanel().fileNameBox();
    // The keeper gets a function instead of values, so each call reads the box and the chosen name
    // as they are at that moment.
    m_keeper = std::make_unique<UnsavedWorkKeeper>(m_window.document(), *m_file, [this, box] {
        const ChosenFileName& chosen = m_files.chosenFileName();
        return UnsavedWorkKeeper::FileName{box->text(), chosen.shown(), chosen.real()};
    });
    UnsavedWorkKeeper* keeper = m_keeper.get();
    // The keeper is the receiver or context of these connections, so they end when it is
    // destroyed.
    connect(&m_files, &FileCommands::scoreLinesCaptured, keeper, &UnsavedWorkKeeper::saveCaptured);
    connect(&m_files, &FileCommands::scoreFileSaved, keeper, &UnsavedWorkKeeper::saved);
    connect(&m_files, &FileCommands::scoreFileLoaded, keeper, &UnsavedWorkKeeper::loaded);
    // After the main window's own handler has cleared the notes.
    connect(&m_window.controlPanel(), &ControlPanel::clearRequested, keeper,
            &UnsavedWorkKeeper::cleared);
    connect(box, &QLineEdit::textChanged, keeper, &UnsavedWorkKeeper::settingChanged);
    // m_keepOnEnd is read only when the window closes, so keepOnEnd must be called before that.
    connect(&m_window, &MainWindow::closing, keeper, [this] {
        if (m_keepOnEnd) {
            m_keeper->endKeeping();
        } else {
            m_keeper->endNormally();
        }
    });
    return true;
}

bool UnsavedWorkController::offerRestore() {
    if (!m_keeper) {
        return false;
    }
    const UnsavedWorkFile::LeftOver left = m_file->readLeftOver();
    bool restored = false;
    if (left.work) {
        const bool yes =
            prompt().askYesNo(restoreQuestion(*left.work), {}, UserPrompt::Answer::Yes);
        if (m_window.isClosed()) {
            return false; // ended while it asked (a signal): nothing was decided
        }
        if (yes) {
            restore(*left.work);
            restored = true;
        } else {
            m_file->remove();
        }
    } else if (left.found) {
        // An empty result means the file could not be moved away; the notice then names its
        // original path.
        const QString keptAs = m_file->setAside();
        prompt().tell(unreadableNotice(left.error, keptAs.isEmpty() ? m_file->path() : keptAs),
                      UserPrompt::Icon::Warning);
        if (keptAs.isEmpty()) {
            // Still under its own name: a copy written now would take its place.
            std::fprintf(stderr,
                         "orvante: the unsaved work is not kept in this run: %s is in "
                         "the way\n",
                         qPrintable(m_file->path()));
            return false;
        }
    }
    // Reached after a restore, a refusal, a successful setting aside, or when nothing was found.
    m_keeper->start();
    return restored;
}

void UnsavedWorkController::restore(const UnsavedWork& work) {
    // The keeper is told last, when the score and the file name both hold the restored state.
    restoreUnsavedWork(m_window.document(), work);
    m_files.restoreFileName(work.fileNameBox, work.chosenShown, work.chosenReal);
    m_keeper->restored(work);
}

QString UnsavedWorkController::restoreQuestion(const UnsavedWork& work) {
    const QString what = work.origin.isEmpty()
                             ? QStringLiteral("a new score")
                             : QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(work.origin));
    const QString when = QLocale().toString(work.changed.toLocalTime(), QLocale::LongFormat);
    // Both values go in through one arg call, which replaces them in a single pass, so a "%2"
    // inside a file path stays as it is.
    return QStringLiteral("The program ended last time before its work on the score was saved.\n\n"
                          "Unsaved work on %1, last changed %2.\n\n"
                          "Restore the unsaved work? No discards it.")
        .arg(what, when);
}

QString UnsavedWorkController::unreadableNotice(const QString& error, const QString& keptAs) {
    return QStringLiteral("The unsaved work kept when the program last ended cannot be read: %1. "
                          "Nothing of it was loaded.\n\nThe copy is kept as\n%2")
        .arg(error, QDir::toNativeSeparators(keptAs));
}

QString UnsavedWorkController::notKeptMessage(const QString& path, const QString& error) {
    return QStringLiteral("The unsaved work cannot be kept in %1: %2. Save the score to keep it.")
        .arg(QDir::toNativeSeparators(path), error);
}

QString UnsavedWorkController::keptAgainMessage(const QString& path) {
    return QStringLiteral("The unsaved work is kept again in %1.")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace orvante
