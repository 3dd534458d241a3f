#pragma once

#include "playback/PlayerDisplay.h"

#include <QObject>
#include <atomic>
#include <functional>

namespace orvante {

// The window's display as the score player sees it from its clock's thread: every call is
// carried over to the window's thread (the thread this object is made on) in the order it was
// made, and run there on the target. The Scroll switch is read from a copy the window keeps up
// to date (setScrollOn). Calls made on the window's thread itself run at once.
class QueuedPlayerDisplay : public PlayerDisplay {
public:
    explicit QueuedPlayerDisplay(PlayerDisplay& target);

    void setNumLabelRed(int index, bool red) override;
    void setNoteCounter(const QString& text) override;
    bool scrollOn() const override { return m_scrollOn.load(); }
    void ScrollStaffRight() override;
    // What is still on its way from before is dropped when it arrives.
    void discardPending() override { ++m_generation; }

    // The window's thread, whenever the Scroll switch changes.
    void setScrollOn(bool on) { m_scrollOn.store(on); }

private:
    void post(std::function<void()> call);

    PlayerDisplay& m_target;
    QObject m_receiver; // on the window's thread; what is still queued goes with it
    std::atomic<bool> m_scrollOn{false};
    std::atomic<quint64> m_generation{0};
};

} // namespace orvante
