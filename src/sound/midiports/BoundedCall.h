#pragma once

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace orvante {

// Runs a call that talks to another process (a MIDI server that may have hung) on a thread of its
// own and waits for it at most `limit`. A call that finishes in time gives its result; one that
// does not is left to finish on its own thread and its result, whenever it comes, goes to `late`
// there (so that what it opened is closed again), or is simply destroyed.
//
// A server that has ended leaves the sockets and pipes to it broken, and a client library that
// writes to one raises SIGPIPE, which would end the program. The thread blocks that signal (and
// so do the threads the library starts from it), so such a write only fails and the call reports
// the server gone.
template <typename T>
std::optional<T> CallWithin(std::chrono::milliseconds limit, std::function<T()> work,
                            std::function<void(T&&)> late = {}) {
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<T> result;
        bool abandoned = false;
    };
    auto shared = std::make_shared<Shared>();
    std::thread([shared, work = std::move(work), late = std::move(late)]() mutable {
        sigset_t brokenPipe;
        sigemptyset(&brokenPipe);
        sigaddset(&brokenPipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
        T value = work();
        std::unique_lock lock(shared->mutex);
        if (shared->abandoned) {
            lock.unlock();
            if (late)
                late(std::move(value));
            return;
        }
        shared->result.emplace(std::move(value));
        shared->done.notify_one();
    }).detach();

    std::unique_lock lock(shared->mutex);
    shared->done.wait_for(lock, limit, [&] { return shared->result.has_value(); });
    if (!shared->result) {
        shared->abandoned = true;
        return std::nullopt;
    }
    return std::move(shared->result);
}

} // namespace orvante
