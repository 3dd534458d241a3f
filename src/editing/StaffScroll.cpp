/*
 * Computes the staves' scroll position as plain numbers in twips; a StaffScroll from initial is
 * changed in place by the scroll functions.
 */
#include "editing/StaffScroll.h"

#include <algorithm>

namespace orvante {

StaffScroll StaffScroll::initial(double lineEnd) {
    StaffScroll scroll;
    scroll.left.fill(kHomeLeft);
    scroll.width.fill(kInitialWidth);
    for (auto& lines : scroll.lineRight) {
        lines.fill(lineEnd);
    }
    scroll.imageWidth.fill(kInitialWidth);
    return scroll;
}

double scrollDistance(double x) {
    return StaffScroll::kStepPerColumn * x;
}

void ScrollStaffHome(StaffScroll& scroll) {
    scroll.left.fill(StaffScroll::kHomeLeft);
}

void ScrollStaffLeft(StaffScroll& scroll, double x) {
    const double d = scrollDistance(x);
    // The staff pictures and the number strip first, then the beat strips; none goes past home.
    for (double& left : scroll.left) {
        // From 14.12, two columns would give 465.88, so the strip stops at 240. Widths gained by
        // scrolling right are kept.
        left = std::min(left + d, StaffScroll::kHomeLeft);
    }
    scroll.imageWidth.fill(scroll.width[0]);
}

void ScrollStaffRight(StaffScroll& scroll, double x) {
    const double d = scrollDistance(x);
    for (int i = 0; i < StaffScroll::kStrips; ++i) {
        const auto s = static_cast<std::size_t>(i);
        // One column takes left from 240 to 14.12 and width from 7900 to 8125.88; the right edge
        // stays at 8140.
        scroll.left[s] -= d;
        scroll.width[s] += d;
    }
    for (auto& lines : scroll.lineRight) {
        for (double& right : lines) {
            right += d;
        }
    }
    scroll.imageWidth.fill(scroll.width[0]);
}

} // namespace orvante
