/*
 * Keeps a single copy on disk by way of a worker thread that starts with the first request. write
 * and remove put their request into one slot under m_mutex and wake run, which empties the slot
 * and does the disk work with the mutex released, then signals flush. Before claim has succeeded,
 * requests are dropped and reads find nothing. claim, write and remove belong on one thread,
 * because m_claimed and m_worker are not guarded by the mutex.
 */
#include "files/UnsavedWorkFile.h"

#include "files/AtomicFileWriter.h"
#include "sound/audiofiles/FilePlacement.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

namespace orvante {

namespace {

// A higher nice value means a lower priority, and raising it needs no privilege.
constexpr int kWorkerNice = 10;

} // namespace

// The path is built from m_folder, as `folder` has been moved from by then; this needs m_folder
// declared before m_path.
UnsavedWorkFile::UnsavedWorkFile(QString folder)
    : m_folder(std::move(folder)),
      m_path(QDir(m_folder).filePath(QStringLiteral("unsaved-score"))) {}

UnsavedWorkFile::~UnsavedWorkFile() {
    if (m_worker.joinable()) {
        {
            // Set under the mutex so that the worker cannot miss it between testing its condition
            // and going to sleep. The join comes before the members go, so the lock file is held
            // until the last request is done.
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_worker.join();
    }
}

bool UnsavedWorkFile::claim(QString* error) {
    if (m_claimed) {
        return true;
    }
    if (!QDir().mkpath(m_folder)) {
        if (error != nullptr) {
            *error = QStringLiteral("the folder %1 cannot be made").arg(m_folder);
        }
        return false;
    }
    m_lock = std::make_unique<QLockFile>(m_path + QStringLiteral(".lock"));
    // Never taken by its age: a program that runs keeps it however long it runs. A lock whose
    // program has ended is recognised as stale and taken over.
    m_lock->setStaleLockTime(0);
    // Tries once without waiting, so a program started second gets its answer immediately. After a
    // failure claim may be called again and starts with a new lock object.
    m_claimed = m_lock->tryLock(0);
    if (!m_claimed && error != nullptr) {
        *error = m_lock->error() == QLockFile::LockFailedError
                     ? QStringLiteral("another ORVANTE keeps its unsaved work in %1").arg(m_folder)
                     : QStringLiteral("the lock %1 cannot be made").arg(m_lock->fileName());
    }
    return m_claimed;
}

UnsavedWorkFile::LeftOver UnsavedWorkFile::readLeftOver() const {
    LeftOver left;
    if (!m_claimed) {
        return left;
    }
    QFile file(m_path);
    if (!file.exists()) {
        return left;
    }
    left.found = true;
    // Tested before opening, so that an oversized file is not read into memory.
    if (file.size() > kMaxCopyBytes) {
        left.error = QStringLiteral("it is larger than any copy of a score");
        return left;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        left.error = file.errorString();
        return left;
    }
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before an error. Without this test a disk error would be
    // reported as a cut or damaged copy.
    if (file.error() != QFileDevice::NoError) {
        left.error = file.errorString();
        return left;
    }
    left.work = decodeUnsavedWork(bytes, &left.error);
    return left;
}

QString UnsavedWorkFile::setAside() {
    if (!m_claimed) {
        return {};
    }
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString aside = m_path + QStringLiteral(".unreadable-") + stamp;
    if (!QFile::rename(m_path, aside)) {
        return {};
    }
    SyncFolder(m_folder);
    return aside;
}

void UnsavedWorkFile::write(UnsavedWork work) {
    ask(Request::Write, std::move(work));
}

void UnsavedWorkFile::remove() {
    ask(Request::Remove, std::nullopt);
}

void UnsavedWorkFile::flush() {
    std::unique_lock lock(m_mutex);
    // An empty slot is not enough: the worker may still be busy with the request it took from it.
    // The problem report runs within that busy time, so a report that called flush would wait for
    // itself.
    m_done.wait(lock, [this] { return m_request == Request::None && !m_busy; });
}

void UnsavedWorkFile::setProblemReport(std::function<void(const QString&)> report) {
    const std::lock_guard lock(m_mutex);
    m_report = std::move(report);
}

void UnsavedWorkFile::ask(Request request, std::optional<UnsavedWork> work) {
    if (!m_claimed) {
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        // Replaces a request that has not been taken yet: a Write followed quickly by a Remove
        // leaves just the Remove.
        m_request = request;
        m_work = std::move(work);
    }
    // Started after the request is stored, so a new worker finds it on its first test even if the
    // notification comes before it waits.
    if (!m_worker.joinable()) {
        m_worker = std::thread([this] { run(); });
    }
    m_wake.notify_one();
}

void UnsavedWorkFile::run() {
    // Below the window's thread: writing a long score's copy never takes the processor from a
    // click or a key (the thread's own nice value; a failure leaves it as it was).
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kWorkerNice);
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_request != Request::None; });
        // A stop with a request still waiting does not end the loop here; that request is carried
        // out first and the next pass returns.
        if (m_request == Request::None) {
            return; // stopped with nothing left to do
        }
        const Request request = std::exchange(m_request, Request::None);
        const std::optional<UnsavedWork> work = std::exchange(m_work, std::nullopt);
        // Set before the mutex is released, so flush cannot see an empty slot and an idle worker
        // while the request is in hand.
        m_busy = true;
        // carryOut locks the same mutex, which is not recursive, so it must be free here; ask also
        // gets through while the disk is slow.
        lock.unlock();
        carryOut(request, work);
        lock.lock();
        m_busy = false;
        m_done.notify_all();
    }
}

void UnsavedWorkFile::carryOut(Request request, const std::optional<UnsavedWork>& work) {
    QString problem;
    if (request == Request::Write && work) {
        const WriteOutcome outcome = writeFileAtomically(
            m_path, [&work](QIODevice& file) { return writeUnsavedWork(file, *work); });
        if (!outcome.ok) {
            problem = outcome.error;
        }
    } else if (request == Request::Remove && QFileInfo::exists(m_path)) {
        if (QFile::remove(m_path)) {
            SyncFolder(m_folder);
        } else {
            problem = QStringLiteral("it cannot be removed");
        }
    }
    std::function<void(const QString&)> report;
    bool tell = false;
    {
        const std::lock_guard lock(m_mutex);
        // A failure is told when it follows a success, and the recovery once.
        tell = problem.isEmpty() == m_failing;
        // Two failures and then a success give two reports: the first failure's reason, nothing
        // for the second, and an empty text for the success.
        m_failing = !problem.isEmpty();
        report = m_report;
    }
    // Called on a copy with the mutex released, so the report may itself call setProblemReport
    // without a deadlock.
    if (tell && report) {
        report(problem);
    }
}

} // namespace orvante
