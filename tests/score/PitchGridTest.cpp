/*
 * Checks the geometry that ties vertical positions to rows, and rows to names and pitches. Rows 1
 * to 18 carry notes; the top of a note head must convert back to its row, while the rest position
 * lands below row 1. Pitch drops by one per row downwards from an octave base, which is looked up
 * from a setting text.
 */
#include "score/PitchGrid.h"

#include <QString>
#include <gtest/gtest.h>

using namespace orvante;

TEST(PitchGrid, PositionsMapToRowsAtTheGridEdges) {
    const std::pair<double, int> cases[] = {
        {59, 0}, {60, 1}, {119.9, 1}, {120, 2}, {1139, 18}, {1140, 19}, {-1, -1}, {0, 0},
    };
    for (auto [y, row] : cases) {
        SCOPED_TRACE(y);
        // Rows are 60 units high and positions round down, so 119.9 is still row 1 and -1 is row
        // -1, not row 0.
        EXPECT_EQ(PitchGrid::RowOf(y), row);
    }
    EXPECT_FALSE(PitchGrid::isNoteRow(PitchGrid::RowOf(59)));
    EXPECT_FALSE(PitchGrid::isNoteRow(PitchGrid::RowOf(1140)));
}

TEST(PitchGrid, HeadsReadBackTheirRowAndRestsReadBelowOne) {
    for (int row = 1; row <= 18; ++row) {
        EXPECT_EQ(PitchGrid::RowOfHead(PitchGrid::HeadTopOf(row)), row);
    }
    EXPECT_EQ(PitchGrid::HeadTopOf(2), 45);
    EXPECT_EQ(PitchGrid::RowOfHead(45), 2);
    EXPECT_EQ(PitchGrid::RowOfHead(PitchGrid::kRestTop), -3);
    EXPECT_TRUE(PitchGrid::isRestRow(PitchGrid::RowOfHead(PitchGrid::kRestTop)));
    EXPECT_EQ(PitchGrid::RowOfHead(-76), -1); // floor, not truncation
    EXPECT_EQ(PitchGrid::RowOfHead(-15), 1);
    // The expected rows fit (top + 75) / 60 rounded down: 45 gives 2 and -76 gives -1. Here the
    // sum no longer fits a 32-bit int, so it needs wider arithmetic.
    EXPECT_EQ(PitchGrid::RowOfHead(2147483647), 35791395);
}

TEST(PitchGrid, RowNamesAndPitchesAtBase66) {
    struct Row {
        int row;
        const char* name;
        int pitch;
    };
    const Row rows[] = {
        {1, "G  ", 79},  {2, "F+ ", 78},  {3, "F  ", 77},  {4, "E  ", 76},  {5, "E- ", 75},
        {6, "D  ", 74},  {7, "D- ", 73},  {8, "C  ", 72},  {9, "B  ", 71},  {10, "B- ", 70},
        {11, "A  ", 69}, {12, "A- ", 68}, {13, "G  ", 67}, {14, "F+ ", 66}, {15, "F  ", 65},
        {16, "E  ", 64}, {17, "E- ", 63}, {18, "D  ", 62},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        // The table follows 14 - row + base, so row 14 sounds the base itself and row 1 gives 14 -
        // 1 + 66 = 79.
        EXPECT_EQ(PitchGrid::PitchOf(r.row, 66), r.pitch);
        EXPECT_EQ(PitchGrid::RowName(r.row), QString::fromLatin1(r.name));
        EXPECT_EQ(PitchGrid::NoteText(r.row, r.pitch),
                  QString::fromLatin1(r.name) + QString::number(r.pitch));
    }
    EXPECT_EQ(PitchGrid::NoteText(1, 79), QStringLiteral("G  79"));
    // The pitch is printed as passed in, without being checked against the row.
    EXPECT_EQ(PitchGrid::NoteText(2, 0), QStringLiteral("F+ 0"));
    EXPECT_FALSE(PitchGrid::NoteText(0, 60).has_value());
    EXPECT_FALSE(PitchGrid::NoteText(19, 60).has_value());
    // The extremes of the grid.
    EXPECT_EQ(PitchGrid::PitchOf(18, 30), 26);
    EXPECT_EQ(PitchGrid::PitchOf(1, 90), 103);
}

TEST(PitchGrid, OctavePresets) {
    const std::pair<const char*, int> cases[] = {
        {"1", 30}, {"2", 42}, {"3", 54}, {"4", 66},  {"5", 78},  {"6", 90},
        {"7", 30}, {"0", 30}, {"", 30},  {"4 ", 30}, {" 4", 30}, {"4.0", 30},
    };
    for (auto [setting, base] : cases) {
        SCOPED_TRACE(setting);
        // The setting is matched as exact text, not read as a number, so " 4" and "4.0" fall back
        // to 30.
        EXPECT_EQ(PitchGrid::OctaveBaseOf(QString::fromLatin1(setting)), base);
    }
}
