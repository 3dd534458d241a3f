#pragma once

#include "media/SoundInput.h"
#include "sound/input/PlacementFilter.h"

#include <QtGlobal>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace orvante {

class AudioEngine;
class InputStream;
class InputDevice;

// The system's default sound input, opened and closed on a thread of its own (the sound server
// can keep a caller waiting) and handed to the recording (`attach`) once it runs. While it is
// open, the same thread works out ten times a second, from when the output's device says the
// engine's frames are heard and when the input's device says its frames sounded, which input
// frame goes with which frame of the mix, so that the recording can line the two up.
class SystemSoundInput : public SoundInput {
public:
    // `attach` gets the open input's stream, or nullptr before it closes.
    using Attach = std::function<void(InputStream*)>;
    SystemSoundInput(AudioEngine& engine, Attach attach);
    ~SystemSoundInput() override; // closes the input (detached first)
    SystemSoundInput(const SystemSoundInput&) = delete;
    SystemSoundInput& operator=(const SystemSoundInput&) = delete;

    void findDevice(Answer answer) override;
    void setRecorded(bool recorded, Answer answer) override;

    // Switches it at once on the caller's thread; for tests and tools.
    bool setRecordedNow(bool recorded);
    bool isRecorded() const;

private:
    void run();
    void post(std::function<void()> job);
    void measure();

    AudioEngine& m_engine;
    Attach m_attach;
    std::unique_ptr<InputDevice> m_input; // the worker's (or under m_switchMutex)
    PlacementFilter m_placements;         // under m_switchMutex
    // When the measurements last used were learnt (under m_switchMutex).
    qint64 m_lastHeardNs = 0;
    qint64 m_lastSoundedNs = 0;
    mutable std::recursive_mutex m_switchMutex; // guards m_input
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stop = false;
    std::atomic<bool> m_open{false};
    std::atomic<bool> m_recorded{false}; // m_input is there
    std::thread m_thread;
};

} // namespace orvante
