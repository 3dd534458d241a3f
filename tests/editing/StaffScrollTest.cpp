/*
 * Checks the scrolling of the staff strips, where one unit of X is worth 225.88. Scrolling right
 * moves the strips left and widens them by the same distance; scrolling left or home brings them
 * back to 240 at most and leaves the widths grown.
 */
#include "editing/StaffScroll.h"

#include <gtest/gtest.h>

using namespace orvante;

namespace {

// The image widths must agree with the strips' widths. The tolerance absorbs the rounding of
// repeated floating-point sums.
void expectEveryStrip(const StaffScroll& scroll, double left, double width) {
    for (int i = 0; i < StaffScroll::kStrips; ++i) {
        EXPECT_NEAR(scroll.left[static_cast<std::size_t>(i)], left, 1e-6) << "strip " << i;
        EXPECT_NEAR(scroll.width[static_cast<std::size_t>(i)], width, 1e-6) << "strip " << i;
    }
    for (double w : scroll.imageWidth) {
        EXPECT_NEAR(w, scroll.width[0], 1e-6);
    }
}

TEST(StaffScroll, XZeroLeavesEveryStripWhereItIs) {
    StaffScroll scroll = StaffScroll::initial(7900);
    ScrollStaffRight(scroll, 0);
    ScrollStaffLeft(scroll, 0);
    expectEveryStrip(scroll, 240, 7900);
    EXPECT_DOUBLE_EQ(scroll.lineRight[2][4], 7900);
}

TEST(StaffScroll, RightMovesAndWidensByTheUnroundedStep) {
    StaffScroll scroll = StaffScroll::initial(7900);
    ScrollStaffRight(scroll, 34);
    EXPECT_DOUBLE_EQ(scrollDistance(34), 7679.92);
    expectEveryStrip(scroll, 240 - 7679.92, 7900 + 7679.92);
    for (const auto& lines : scroll.lineRight) {
        for (double right : lines) {
            EXPECT_NEAR(right, 7900 + 7679.92, 1e-6);
        }
    }
    ScrollStaffRight(scroll, 34); // no upper limit
    expectEveryStrip(scroll, 240 - 2 * 7679.92, 7900 + 2 * 7679.92);
    // A fractional X is used as it is: 2.5 * 225.88 = 564.7.
    ScrollStaffRight(scroll, 2.5);
    EXPECT_NEAR(scroll.left[4], 240 - 2 * 7679.92 - 564.7, 1e-6);
}

TEST(StaffScroll, LeftStopsAtHomeAndHomeKeepsTheWidths) {
    StaffScroll scroll = StaffScroll::initial(7900);
    ScrollStaffLeft(scroll, 5);
    expectEveryStrip(scroll, 240, 7900);

    ScrollStaffRight(scroll, 10);
    ScrollStaffLeft(scroll, 4);
    // Ten steps right and four left leave the position six steps away, but the width keeps all
    // ten.
    expectEveryStrip(scroll, 240 - 6 * 225.88, 7900 + 10 * 225.88);
    // Twenty steps exceed the six that remain, so the strips stop at 240.
    ScrollStaffLeft(scroll, 20);
    expectEveryStrip(scroll, 240, 7900 + 10 * 225.88);

    ScrollStaffRight(scroll, 7);
    ScrollStaffHome(scroll);
    // The width has grown by 10 + 7 steps.
    expectEveryStrip(scroll, 240, 7900 + 17 * 225.88);
}

} // namespace
