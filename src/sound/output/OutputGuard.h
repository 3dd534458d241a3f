#pragma once

#include <QString>
#include <QStringList>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace orvante {

class AudioEngine;
class AudioOutput;

// Keeps the engine pulled in real time for the program's life. Watches the sound device on a
// thread of its own; when the device goes away (its sound server ended, the card was unplugged)
// it closes it, lets the null clock pull the engine instead, so that everything playing keeps
// its timing, and reports what was lost. On request it tries the device again. A device that
// stops taking sound while it should (it asks for none for half a second, whatever its server
// does with it) is closed and opened afresh at once, and the user is told; where it does not
// open again, or soon stops again, it counts as lost.
class OutputGuard {
public:
    using DeviceOpener = std::function<std::unique_ptr<AudioOutput>()>;
    using Messages = std::function<void(const QString&)>;

    // `first` pulls the engine from now on (null: the null clock does); `openDevice` opens the
    // sound device again after a loss (null when none opens).
    OutputGuard(AudioEngine& engine, std::unique_ptr<AudioOutput> first, DeviceOpener openDevice);
    ~OutputGuard();
    OutputGuard(const OutputGuard&) = delete;
    OutputGuard& operator=(const OutputGuard&) = delete;

    // Receives the one-line texts of a loss and of a return, on the guard's thread; texts from
    // before the call (a device lost during start-up) are passed on at once.
    void setMessages(Messages messages);
    // What pulls the engine now: a device name or "null clock".
    QString name() const;
    // True while the null clock stands in for a lost device.
    bool isDeviceLost() const;
    // How many times the sound device ran out of sound, over all the devices it has had.
    qint64 underruns() const;
    // When the device was lost, asks for it to be opened again (returns at once; the switch
    // happens on the guard's thread). Nothing happens otherwise.
    void retryLostDevice();

private:
    void run();
    // Stops what pulls the engine; then nothing does until startOutput().
    void stopOutput();
    // `next` pulls the engine from now on; null: a new null clock does.
    void startOutput(std::unique_ptr<AudioOutput> next);
    // The output has asked for no sound for too long while this thread watched it.
    bool stalledLocked(qint64 nowNs) const;
    // Stops what pulls the engine and opens the device again (else a null clock pulls); true
    // when it opened. Lets go of the lock meanwhile.
    bool reopenLocked(std::unique_lock<std::mutex>& lock);
    // Passes a text on, or keeps it until there is someone to tell; lets go of the lock
    // meanwhile.
    void tellLocked(std::unique_lock<std::mutex>& lock, const QString& message);
    static QString lostMessage(const QString& name);

    AudioEngine& m_engine;
    DeviceOpener m_openDevice;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::unique_ptr<AudioOutput> m_output;
    Messages m_messages;
    QStringList m_undelivered;  // texts from before there was anyone to tell
    QString m_lostName;         // empty unless a device was lost
    qint64 m_pastUnderruns = 0; // of the devices closed
    // Steady-clock nanoseconds since which this thread has watched the output without being held
    // up itself.
    qint64 m_watchedSinceNs = 0;
    // When a device that stopped taking sound was last opened afresh (0: never).
    qint64 m_restartedNs = 0;
    bool m_retry = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace orvante
