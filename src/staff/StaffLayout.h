#pragma once

#include <array>
#include <cstdint>

namespace orvante {

// Geometry and colours of the four staves, in twips (positions inside the parent named) and
// &H00BBGGRR colours as the window layout writes them.
namespace StaffLayout {

struct Rect {
    int left;
    int top;
    int width;
    int height;
};

inline constexpr int kColumnPitch = 225;     // twips from one column to the next
inline constexpr int kNoteAreaGap = 50;      // the strip before a note area that takes no click
inline constexpr int kNoteAreaWidth = 175;   // 225 - 50
inline constexpr int kNoteAreaHeight = 1200; // as high as the staff picture
inline constexpr int kHeadOffset = 2;        // head left = note area left + 2
inline constexpr int kHeadSize = 150;
inline constexpr int kSeparatorWidth = 15;
// Separator tops and heights of voices 1..4.
inline constexpr std::array<int, 4> kSeparatorTop{30, -30, 0, 0};
inline constexpr std::array<int, 4> kSeparatorHeight{1215, 1215, 1200, 1215};
inline constexpr int kBeatBoxWidth = 225;
inline constexpr int kBeatBoxHeight = 200;
inline constexpr int kNumberLabelHeight = 165;

// Staff containers Picture3, Picture4, Picture1, Picture2 of voices 1..4 (in the main window).
inline constexpr std::array<Rect, 4> kContainer{{
    {1350, 1250, 8265, 1665},
    {1350, 2700, 8295, 1365},
    {1350, 4020, 8265, 1365},
    {1350, 5340, 8295, 1365},
}};
inline constexpr std::array<const char*, 4> kContainerName{"Picture3", "Picture4", "Picture1",
                                                           "Picture2"};
// Inside each container: staff picture P1(v - 1), beat strip PT1(v - 1), clef strip.
inline constexpr std::array<Rect, 4> kStaffPicture{{
    {240, 150, 7900, 1200},
    {240, 0, 7900, 1200},
    {240, 0, 7900, 1200},
    {240, 0, 7900, 1200},
}};
inline constexpr std::array<Rect, 4> kBeatStrip{{
    {240, 1310, 7900, 150},
    {240, 1170, 7900, 150},
    {240, 1170, 7900, 150},
    {240, 1200, 7900, 150},
}};
inline constexpr Rect kNumberStrip{240, 0, 7900, 165}; // P13, voice 1 only
// Clef strips Picture7(k): voice 1 is Picture7(1), voice 2 Picture7(0), voices 3, 4 Picture7(2, 3).
inline constexpr std::array<int, 4> kClefIndex{1, 0, 2, 3};
inline constexpr std::array<Rect, 4> kClefStrip{{
    {-30, -90, 285, 1995},
    {-30, -270, 285, 1995},
    {-30, -240, 285, 1995},
    {-30, -220, 285, 1995},
}};

// Eleven letters of the clef strip, top to bottom, at (left, top) inside the strip.
struct Letter {
    char letter;
    int left;
    int top;
};
inline constexpr std::array<Letter, 11> kClefLetters{{
    {'G', 60, 240},
    {'F', 120, 390},
    {'E', 60, 420},
    {'D', 120, 540},
    {'C', 60, 660},
    {'B', 120, 720},
    {'A', 60, 870},
    {'G', 120, 930},
    {'F', 60, 1080},
    {'E', 120, 1200},
    {'D', 60, 1290},
}};
// The second letter stands elsewhere in the strips of voices 1 and 2.
Letter clefLetter(int voice, int index);

// Staff lines: y of lines 0..4 and the x range of line 0 per voice (before any scrolling).
inline constexpr std::array<int, 5> kLineY{180, 370, 560, 780, 970};
inline constexpr std::array<int, 4> kLineLeft{-810, -20, 0, 0};
inline constexpr std::array<int, 4> kLineRight{8280, 9000, 9000, 9000};

// Colours.
inline constexpr std::uint32_t kContainerColour = 0x00C0C000;
inline constexpr std::uint32_t kStaffColourVoice1 = 0x00FBFCE0;
inline constexpr std::uint32_t kStaffColourOther = 0x00FFFFD5;
inline constexpr std::uint32_t kStripColour = 0x00C0FFC0; // beat strips and number strip
inline constexpr std::uint32_t kClefColour = 0x0080FFFF;
inline constexpr std::uint32_t kSeparatorFill = 0x00FFFF80;
inline constexpr std::uint32_t kSeparatorBorder = 0x00FFFFC0;
inline constexpr std::uint32_t kLineColour = 0x00E8D28A;
inline constexpr std::uint32_t kNumberMarkColour = 0x000000FF; // the column being played

inline std::uint32_t staffColour(int voice) {
    return voice == 1 ? kStaffColourVoice1 : kStaffColourOther;
}

// Column geometry inside the strips (twips from the strip's left edge).
inline constexpr int noteAreaLeft(int column) {
    return kColumnPitch * column - kNoteAreaWidth;
}
inline constexpr int headLeft(int column) {
    return noteAreaLeft(column) + kHeadOffset;
}
inline constexpr int separatorLeft(int column) {
    return kColumnPitch * (column - 1) - 1;
}
inline constexpr int beatBoxLeft(int column) {
    return kColumnPitch * (column - 1);
}
// Number label j (showing j + 1) stands at 225 j.
inline constexpr int numberLabelLeft(int label) {
    return kColumnPitch * label;
}

// The column whose note area holds x (twips in the staff picture): 0 in the gap before a note
// area and left of column 1. Columns past the note count are returned as they are; the caller
// checks them.
int noteAreaColumnAt(double x);
// The column whose beat box (or number label + 1) holds x: floor(x / 225) + 1, 0 left of 0.
int columnAt(double x);

// Columns (first, last) with anything inside the strip's x range [from, to), clamped to
// 1..count; first > last when none.
struct ColumnRange {
    int first;
    int last;
    bool empty() const { return first > last; }
};
ColumnRange columnsIn(double from, double to, int count);

} // namespace StaffLayout

} // namespace orvante
