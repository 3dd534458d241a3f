#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace orvante {

// Turns SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, `kill`, Ctrl+C in a terminal) into one
// call of `onSignal` on the thread that created this object, through a self-pipe: the handler
// itself only writes a byte. A second of these signals while the first is still being handled
// ends the program at once, as the signal's default action would. One instance at a time; its
// destructor puts the previous handlers back.
class ExitSignals : public QObject {
    Q_OBJECT
public:
    explicit ExitSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    ~ExitSignals() override;
    ExitSignals(const ExitSignals&) = delete;
    ExitSignals& operator=(const ExitSignals&) = delete;

    // False when the pipe or a handler could not be set up (the signals then keep their
    // previous handling).
    bool isActive() const { return m_notifier != nullptr; }

private:
    void readPipe();

    std::function<void()> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace orvante
