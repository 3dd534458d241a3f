/*
 * Takes a tip through captions, timer ticks and pointer moves and checks its place, width, text,
 * visibility and timer after them. The tip keeps its box from one caption to the next, so the
 * order of calls matters: a caption can be placed by the width its predecessor left. The entries
 * come from the caption table, while the text widths are made up by each test.
 */
#include "guidance/CaptionTipState.h"

#include "guidance/CaptionTable.h"

#include <gtest/gtest.h>

namespace orvante {
namespace {

const CaptionGeometry kLockIcon{5700, 150, 5700, 150, 0};
const CaptionGeometry kUnlockIcon{6210, 150, 6210, 150, 0};
const CaptionGeometry kAddButton{8010, 810, 2220, 240, 570}; // round button 4, in the module

// The control and index must have a caption in the table, since the result is a reference through
// the pointer found.
const CaptionEntry& entry(const char* control, int index) {
    const CaptionEntry* e = findCaption(QString::fromLatin1(control), index);
    EXPECT_NE(e, nullptr) << control;
    return *e;
}

TEST(CaptionTipState, StartsHiddenAtItsDesignPlace) {
    CaptionTipState tip;
    EXPECT_FALSE(tip.isVisible());
    EXPECT_FALSE(tip.isTimerEnabled());
    EXPECT_EQ(tip.left(), 1980);
    EXPECT_EQ(tip.top(), 1110);
    EXPECT_EQ(tip.width(), 585);
    EXPECT_EQ(tip.height(), 225);
}

TEST(CaptionTipState, UnlockAfterLockTakesTheLockCaptionsWidth) {
    CaptionTipState tip;
    ASSERT_TRUE(tip.showCaption(entry("Image2", 1), kLockIcon, 1200, true));
    EXPECT_EQ(tip.left(), 5700 - 585 + 400);
    EXPECT_EQ(tip.width(), 1240);

    ASSERT_TRUE(tip.showCaption(entry("Image2", 2), kUnlockIcon, 1300, true));
    // The box is still 1200 + 40 = 1240 wide when the place is worked out, so left is 6210 - 1240
    // + 400 = 5370; the new width of 1340 applies from the next caption on.
    EXPECT_EQ(tip.left(), 6210 - 1240 + 400); // W before: the Lock caption's box
    EXPECT_EQ(tip.top(), 550);
    EXPECT_EQ(tip.width(), 1340);
    EXPECT_EQ(tip.text(), QStringLiteral("Unlock the staves  "));

    // Over the same icon again, the box already has Unlock's width.
    tip.showCaption(entry("Image2", 2), kUnlockIcon, 1300, true);
    EXPECT_EQ(tip.left(), 6210 - 1340 + 400);
}

TEST(CaptionTipState, AddButtonTakesItsOwnNewWidth) {
    CaptionTipState tip;
    tip.showCaption(entry("Image2", 1), kLockIcon, 1200, true); // previous box 1240 wide
    tip.showCaption(entry("BPic1", 4), kAddButton, 1500, true);
    EXPECT_EQ(tip.width(), 1540);
    // The 1240 left by Lock plays no part: the width becomes 1500 + 40 = 1540 first, then left is
    // 8010 - 1540 + 400 = 6870.
    EXPECT_EQ(tip.left(), 8010 - 1540 + 400); // W after
    EXPECT_EQ(tip.top(), 1210);
}

TEST(CaptionTipState, CaptionsOffShowNothingAndLeaveAVisibleTip) {
    CaptionTipState tip;
    EXPECT_FALSE(tip.showCaption(entry("ButPic", 2), {900, 180, 900, 180, 0}, 700, false));
    EXPECT_FALSE(tip.isVisible());
    EXPECT_FALSE(tip.isTimerEnabled());
    EXPECT_EQ(tip.left(), 1980);

    tip.showCaption(entry("ButPic", 2), {900, 180, 900, 180, 0}, 700, true);
    // With captions off the call changes nothing, so the earlier text, its left of 900 + 300 =
    // 1200 and the running timer all stay.
    EXPECT_FALSE(tip.showCaption(entry("ButPic", 3), {1440, 180, 1440, 180, 0}, 900, false));
    EXPECT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.text(), QStringLiteral("Play score or wav file  "));
    EXPECT_EQ(tip.left(), 1200);
    EXPECT_TRUE(tip.isTimerEnabled());
}

TEST(CaptionTipState, HidingByTimerAndByCrossingTheText) {
    CaptionTipState tip;
    tip.showCaption(entry("ButPic", 4), {1980, 210, 1980, 210, 0}, 800, true);
    tip.pointerOverText();
    EXPECT_FALSE(tip.isVisible());
    EXPECT_TRUE(tip.isTimerEnabled()); // runs on until its tick

    tip.showCaption(entry("ButPic", 5), {2430, 120, 2430, 120, 0}, 800, true);
    EXPECT_TRUE(tip.isVisible());
    // The tick hides the tip and also stops the timer, which crossing the text did not; the text
    // itself is kept.
    tip.timerTick();
    EXPECT_FALSE(tip.isVisible());
    EXPECT_FALSE(tip.isTimerEnabled());
    EXPECT_EQ(tip.text(), QStringLiteral("Clear All notes from All staves "));
}

TEST(CaptionTipState, TextAtAGivenPlace) {
    CaptionTipState tip;
    // This form takes the text, its width, left and top. The place is used as given, with no
    // caption rule applied, but the width still gains 40.
    tip.showCaption(QStringLiteral("E- 63"), 500, 2675, 2925);
    EXPECT_TRUE(tip.isVisible());
    EXPECT_TRUE(tip.isTimerEnabled());
    EXPECT_EQ(tip.left(), 2675);
    EXPECT_EQ(tip.top(), 2925);
    EXPECT_EQ(tip.width(), 540);
}

} // namespace
} // namespace orvante
