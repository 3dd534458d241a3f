#pragma once

#include "playback/TickClock.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace orvante {

// The real-time clock of the score player: a precise single-shot timer on the GUI thread, armed
// for an absolute due time. A wake-up that comes early (the timer counts whole milliseconds) is
// re-armed for the time that remains, so the tick never runs before its due time, and since the
// player schedules each tick from the previous tick's due time, lateness does not add up.
class PreciseTickClock : public QObject, public TickClock {
    Q_OBJECT

public:
    explicit PreciseTickClock(QObject* parent = nullptr);

    double nowMs() const override;
    void armAt(double dueMs) override;
    void disarm() override;
    bool isArmed() const override { return m_armed; }

private:
    void onTimeout();
    void startFor(double dueMs);

    QElapsedTimer m_elapsed;
    QTimer m_timer;
    double m_due = 0.0;
    bool m_armed = false;
};

} // namespace orvante
