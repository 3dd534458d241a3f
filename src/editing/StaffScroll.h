#pragma once

#include <array>

namespace orvante {

// The scroll position of the staves: the left edges and widths (twips) of the nine strips that
// move together, the right ends of the five staff lines of each voice, and the widths of the
// staves' background pictures. The staff view keeps one and applies it to its widgets.
struct StaffScroll {
    // Strip order: staff pictures P1(0..3) of voices 1..4, number strip P13, beat strips PT1(0..3).
    static constexpr int kStrips = 9;
    static constexpr int kStaffStrips = 5; // P1(0..3) and P13
    static constexpr double kHomeLeft = 240.0;
    static constexpr double kInitialWidth = 7900.0;
    static constexpr double kStepPerColumn = 225.88; // not the 225-twip column pitch
    static constexpr int kColumnPitch = 225;

    std::array<double, kStrips> left{};
    std::array<double, kStrips> width{};
    // Second x coordinate of staff line i (0..4) of voice v (1..4) at [v - 1][i].
    std::array<std::array<double, 5>, 4> lineRight{};
    // Background pictures Image1, Image4, Image5, Image6 of voices 1..4.
    std::array<double, 4> imageWidth{};

    // Every strip at home (240) and 7900 wide; staff lines end at lineEnd; pictures as wide as the
    // strips.
    static StaffScroll initial(double lineEnd);
};

// 225.88 twips times X, unrounded.
double scrollDistance(double x);

// Every strip back to left 240; widths and lines stay.
void ScrollStaffHome(StaffScroll& scroll);
// X columns back toward column 1, never past home; pictures take the width of P1(0).
void ScrollStaffLeft(StaffScroll& scroll, double x);
// X columns forward, no limit: each strip moves left by d and widens by d (its right edge stays),
// staff lines reach d further, pictures take the width of P1(0).
void ScrollStaffRight(StaffScroll& scroll, double x);

} // namespace orvante
