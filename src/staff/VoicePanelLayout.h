/*
 * Fixes the voice panel's geometry and colours at compile time, with control positions in twips
 * measured from the panel's own corner. Tables with four entries are indexed by voice - 1, and the
 * button tables by button number - 1, with four buttons in a row for each voice. EditingButtons
 * reads the icon and frame tables with one shared index, so both must keep the same order.
 */
#pragma once

#include "staff/StaffLayout.h"

#include <array>
#include <cstdint>

namespace orvante::VoicePanelLayout {

using Rect = StaffLayout::Rect;

// The voice panel Picture5 (in the main window) and its controls (inside the panel), twips.
inline constexpr Rect kPanel{0, 1275, 1365, 5445};
inline constexpr std::uint32_t kPanelColour = 0x00C08000;
inline constexpr std::uint32_t kCheckText = 0x00FFFF80;
inline constexpr std::uint32_t kBoxColour = 0x00D9D7AC;
inline constexpr std::uint32_t kInstrumentTextVoice1 = 0x00C00000;
inline constexpr std::uint32_t kInstrumentTextOther = 0x00FF0000;
inline constexpr std::uint32_t kOctaveText = 0x00C00000;

// Backdrops Image3(v - 1), 1320 x 1440.
inline constexpr std::array<int, 4> kBackdropTop{-30, 1320, 2670, 3990};
inline constexpr int kBackdropWidth = 1320;
// At this height neighbouring backdrops overlap: the first ends at -30 + 1440 = 1410 while the
// second starts at 1320.
inline constexpr int kBackdropHeight = 1440;

// The spacing between voices is uneven (tops step by 1370, 1360 and 1350), so a position must be
// looked up and not computed from a pitch.
inline constexpr std::array<Rect, 4> kCheck{{
    {150, 120, 405, 225},
    {150, 1490, 435, 225},
    {120, 2850, 435, 195},
    {120, 4200, 495, 195},
}};
inline constexpr std::array<Rect, 4> kInstrument{{
    {630, 90, 375, 285},
    {660, 1460, 345, 285},
    {660, 2820, 345, 285},
    {660, 4170, 345, 285},
}};
inline constexpr std::array<Rect, 4> kInstrumentName{{
    {90, 390, 1065, 165},
    {90, 1760, 1065, 225},
    {90, 3090, 1095, 225},
    {120, 4440, 915, 225},
}};
inline constexpr std::array<Rect, 4> kOctave{{
    {960, 540, 225, 285},
    {990, 1890, 195, 285},
    {990, 3180, 195, 285},
    {960, 4560, 225, 285},
}};
// Upper and lower case vary between the names, so they can't be built from the voice number.
inline constexpr std::array<const char*, 4> kOctaveName{"OctSet", "Octset2", "octSet3", "octSet4"};
// "Set Octave" labels Label6: left, top (voice 4 has two).
struct Point {
    int left;
    int top;
};
inline constexpr std::array<Point, 5> kOctaveLabel{{
    {240, 600},
    {210, 1980},
    {270, 3300},
    {240, 4470},
    {210, 4620},
}};
// Runs parallel to kOctaveLabel. The voices count from 1, so subtract 1 before using one as an
// index into a four-entry table.
inline constexpr std::array<int, 5> kOctaveLabelVoice{1, 2, 3, 4, 4};

// The sixteen round editing buttons: icon BTI(n) and frame BTS(n) (300 x 270), n = 1..16.
inline constexpr std::array<Rect, 16> kEditIcon{{
    {150, 840, 195, 195},
    {390, 1020, 225, 195},
    {660, 870, 195, 195},
    {930, 1020, 195, 195},
    {150, 2220, 225, 195},
    {420, 2400, 225, 195},
    {690, 2250, 225, 195},
    {960, 2370, 225, 195},
    {150, 3540, 225, 195},
    {420, 3750, 225, 195},
    {690, 3540, 225, 195},
    {930, 3750, 225, 195},
    {150, 4890, 225, 195},
    {420, 5070, 225, 195},
    {690, 4920, 225, 195},
    {960, 5100, 225, 195},
}};
// Corners lie 30 to 50 twips above and 30 to the left of the icon with the same index, which keeps
// the icon inside its frame.
inline constexpr std::array<Point, 16> kEditFrame{{
    {120, 810},
    {360, 990},
    {630, 840},
    {900, 990},
    {120, 2190},
    {390, 2350},
    {660, 2200},
    {930, 2340},
    {120, 3510},
    {390, 3720},
    {660, 3510},
    {900, 3720},
    {120, 4860},
    {390, 5040},
    {660, 4890},
    {930, 5070},
}};
inline constexpr int kEditFrameWidth = 300;
inline constexpr int kEditFrameHeight = 270;

} // namespace orvante::VoicePanelLayout
