#pragma once

#include "files/UnsavedWork.h"

#include <QString>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class QLockFile;

namespace orvante {

// The copy of the work in progress on disk: "unsaved-score" in a folder of the user's (the state
// folder). A worker thread writes it (atomically: whole or not at all, and durably) and removes
// it, so the window's thread never waits for the disk (nor, the worker running at a lower
// priority, for the processor); of the requests still waiting only the latest counts. One running
// program at a time keeps its copy there, held by a lock beside it: a program that cannot claim it
// reads, writes and removes nothing.
class UnsavedWorkFile {
public:
    explicit UnsavedWorkFile(QString folder);
    // Does what was asked last, then the worker ends.
    ~UnsavedWorkFile();
    UnsavedWorkFile(const UnsavedWorkFile&) = delete;
    UnsavedWorkFile& operator=(const UnsavedWorkFile&) = delete;

    const QString& path() const { return m_path; }

    // Takes the copy for this program (the folder is made when missing); true when it holds it.
    // False when another program that still runs holds it, or the folder cannot be used; error
    // says which.
    bool claim(QString* error = nullptr);
    bool isClaimed() const { return m_claimed; }

    // The copy an earlier run left behind, read whole. `found` with no work: it cannot be read,
    // and error says why.
    struct LeftOver {
        bool found = false;
        std::optional<UnsavedWork> work;
        QString error;
    };
    LeftOver readLeftOver() const;
    // Keeps an unreadable copy under a name of its own beside it, where it is never read again;
    // that name, or empty when it could not be renamed.
    QString setAside();

    // Replaces the copy with `work`.
    void write(UnsavedWork work);
    // Removes the copy.
    void remove();
    // Waits until everything asked so far is done.
    void flush();

    // Told, on the worker thread, why the copy could not be written; and told once with an empty
    // text when writing works again.
    void setProblemReport(std::function<void(const QString&)> report);

    // Larger copies are not read.
    static constexpr qint64 kMaxCopyBytes = 512LL * 1024 * 1024;

private:
    enum class Request { None, Write, Remove };
    void run();
    void ask(Request request, std::optional<UnsavedWork> work);
    void carryOut(Request request, const std::optional<UnsavedWork>& work);

    QString m_folder;
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_claimed = false;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    Request m_request = Request::None;
    std::optional<UnsavedWork> m_work;
    bool m_busy = false;
    bool m_stop = false;
    bool m_failing = false;
    std::function<void(const QString&)> m_report;
    std::thread m_worker;
};

} // namespace orvante
