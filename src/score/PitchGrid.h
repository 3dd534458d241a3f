#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace orvante {

// The grid of a staff: vertical position (twips from the top of the note area) -> staff row,
// row -> MIDI pitch and note name, row <-> note-head top. Rows are semitones: row 1 is the top
// row, each row one semitone lower than the one above; rows 1 to 18 hold notes, 60 twips each.
class PitchGrid {
public:
    static constexpr int kRowHeight = 60; // twips
    static constexpr int kFirstRow = 1;
    static constexpr int kLastRow = 18;
    static constexpr int kRestTop = -200; // note-head top of a rest, above the visible staff
    static constexpr int kHeadHalf = 75;  // a 150-twip head is centred on y = 60 * row

    // Int(y / 60). Rows outside 1..18 (y below 60 or from 1140 on) are outside the grid.
    static int RowOf(double y);
    static bool isNoteRow(int row) { return row >= kFirstRow && row <= kLastRow; }

    // 14 - row + octave base.
    static int PitchOf(int row, int octaveBase) { return 14 - row + octaveBase; }

    // 60 * row - 75.
    static int HeadTopOf(int row) { return kRowHeight * row - kHeadHalf; }

    // Int((top + 75) / 60); below 1 (the rest position gives -3) means rest.
    static int RowOfHead(int top);
    static bool isRestRow(int row) { return row < kFirstRow; }

    // The three-character name of a note row ("G  ", "F+ ", "B- ", ...); empty outside 1..18.
    static QString RowName(int row);

    // The row's name followed by the pitch in decimal ("G  79", "F+ 0"); none outside rows 1..18.
    static std::optional<QString> NoteText(int row, int pitch);

    // Octave presets: setting "1".."6" -> base 30, 42, 54, 66, 78, 90; any other text -> 30.
    static constexpr std::array<int, 6> kOctaveBases{30, 42, 54, 66, 78, 90};
    static int OctaveBaseOf(QStringView setting);

    // Start-up octave settings and bases of voices 1..4.
    static constexpr std::array<int, 4> kInitialOctaveSettings{4, 3, 4, 3};
    static constexpr std::array<int, 4> kInitialOctaveBases{66, 54, 66, 54};
};

} // namespace orvante
