#pragma once

#include "playback/PlayerDisplay.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace orvante {

// The window's display as the score player sees it from its clock's thread: every call is
// carried over to the window's thread (the thread this object is made on) in the order it was
// made, and run there on the target. The calls wait in a list of their own, under a lock, and
// one queued call to the window's thread runs all that are waiting. The Scroll switch is read
// from a copy the window keeps up to date (setScrollOn). Calls made on the window's thread itself
// run at once, after any still waiting.
class QueuedPlayerDisplay : public PlayerDisplay {
public:
    explicit QueuedPlayerDisplay(PlayerDisplay& target);

    void setNumLabelRed(int index, bool red) override;
    void setNoteCounter(const QString& text) override;
    bool scrollOn() const override { return m_scrollOn.load(); }
    void ScrollStaffRight() override;
    // What is still waiting is dropped.
    void discardPending() override;

    // The window's thread, whenever the Scroll switch changes.
    void setScrollOn(bool on) { m_scrollOn.store(on); }

private:
    void post(std::function<void()> call);
    // The window's thread: runs the calls that are waiting.
    void runWaiting();

    PlayerDisplay& m_target;
    QObject m_receiver; // on the window's thread; a queued run still due goes with it
    std::atomic<bool> m_scrollOn{false};
    std::mutex m_lock;
    std::vector<std::function<void()>> m_waiting;
};

} // namespace orvante
