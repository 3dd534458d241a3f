#include "guidance/ui/MessagePanel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTimer>
#include <QTimerEvent>
#include <gtest/gtest.h>

using namespace orvante;

namespace {

// Makes the timer tick now, as if its interval had run out.
void tick(QTimer* timer) {
    ASSERT_TRUE(timer->isActive());
    QTimerEvent event(timer->timerId());
    QCoreApplication::sendEvent(timer, &event);
}

} // namespace

TEST(MessagePanel, StartsHiddenWithABlankText) {
    QWidget parent;
    MessagePanel panel(&parent);
    parent.show();
    EXPECT_EQ(panel.objectName(), "Picture10");
    EXPECT_EQ(panel.label()->objectName(), "Label11");
    EXPECT_EQ(panel.hideTimer()->objectName(), "Timer5");
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(panel.text(), " ");
    EXPECT_FALSE(panel.hideTimer()->isActive());
    EXPECT_EQ(panel.hideTimer()->interval(), 5000);
}

TEST(MessagePanel, ShowsTheTextUntilTheRunningCountdownEnds) {
    QWidget parent;
    MessagePanel panel(&parent);
    parent.show();

    panel.showMessage(QStringLiteral("The MIDI output could not be opened."));
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.text(), "The MIDI output could not be opened.");
    ASSERT_TRUE(panel.hideTimer()->isActive());
    const int countdown = panel.hideTimer()->timerId();

    // A second message replaces the text; the countdown that runs is not restarted.
    panel.showMessage(QStringLiteral("Second"));
    EXPECT_EQ(panel.text(), "Second");
    EXPECT_EQ(panel.hideTimer()->timerId(), countdown);

    tick(panel.hideTimer());
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(panel.hideTimer()->isActive());
    EXPECT_EQ(panel.text(), "Second");

    // The next message starts a new countdown.
    panel.showMessage(QStringLiteral("Third"));
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(panel.hideTimer()->isActive());
}
