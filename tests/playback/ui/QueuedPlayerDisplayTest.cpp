#include "playback/ui/QueuedPlayerDisplay.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

namespace orvante {
namespace {

// The window's side: what it was told, in order, and on which thread.
class TellingDisplay : public PlayerDisplay {
public:
    void setNumLabelRed(int index, bool red) override {
        told << QStringLiteral("%1 %2").arg(index).arg(red ? "red" : "green");
        onWindowsThread = onWindowsThread && QThread::currentThread() == qApp->thread();
    }
    void setNoteCounter(const QString& text) override { told << QStringLiteral("counter ") + text; }
    bool scrollOn() const override { return scroll; }
    void ScrollStaffRight() override { told << QStringLiteral("scroll"); }

    QStringList told;
    bool scroll = true;
    bool onWindowsThread = true;
};

// What the player shows from its own thread reaches the window on the window's thread, in the
// order it was shown; what an earlier playback still had on its way when Play starts afresh
// never shows.
TEST(QueuedPlayerDisplayTest, CarriesCallsToTheWindowsThreadInOrderAndDropsAnEarlierPlaybacks) {
    TellingDisplay window;
    QueuedPlayerDisplay display(window);
    EXPECT_TRUE(display.scrollOn());
    display.setScrollOn(false);
    EXPECT_FALSE(display.scrollOn());

    const auto fromThePlayersThread = [&display](int column) {
        std::thread([&display, column] {
            MarkPlayingColumn(display, column);
            display.setNoteCounter(QString::number(column));
            display.ScrollStaffRight();
        }).join();
    };
    fromThePlayersThread(7);
    EXPECT_TRUE(window.told.isEmpty()); // nothing before the window's thread runs its events
    display.discardPending();           // Play again
    fromThePlayersThread(1);
    fromThePlayersThread(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.told, QStringList({"1 red", "0 green", "counter 1", "scroll", "2 red",
                                        "1 green", "counter 2", "scroll"}));
    EXPECT_TRUE(window.onWindowsThread);

    // On the window's thread itself a call runs at once.
    window.told.clear();
    display.setNoteCounter(QStringLiteral("5"));
    EXPECT_EQ(window.told, QStringList{"counter 5"});
}

} // namespace
} // namespace orvante
