/*
 * Converts between positions, staff rows, names and octave settings without keeping state;
 * positions are floored to rows, so those above the staff get rows below 1.
 */
#include "score/PitchGrid.h"

#include <cmath>
#include <limits>

namespace orvante {

namespace {

constexpr std::array<const char*, PitchGrid::kLastRow> kRowNames{
    "G  ", "F+ ", "F  ", "E  ", "E- ", "D  ", "D- ", "C  ", "B  ",
    "B- ", "A  ", "A- ", "G  ", "F+ ", "F  ", "E  ", "E- ", "D  ",
};

} // namespace

int PitchGrid::RowOf(double y) {
    const double row = std::floor(y / kRowHeight);
    // The negated test also catches NaN, for which the comparison is false, before it can reach
    // the cast.
    if (!(row > static_cast<double>(std::numeric_limits<int>::min()))) {
        return std::numeric_limits<int>::min();
    }
    if (row >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(row);
}

int PitchGrid::RowOfHead(int top) {
    // Floor division of (top + 75) by 60, done in 64 bits so no top can overflow.
    const long long shifted = static_cast<long long>(top) + kHeadHalf;
    // Division truncates towards zero, so negative remainders need one row less: the rest top -200
    // gives -125, quotient -2 and finally row -3.
    long long row = shifted / kRowHeight;
    if (shifted % kRowHeight != 0 && shifted < 0) {
        --row;
    }
    return static_cast<int>(row);
}

QString PitchGrid::RowName(int row) {
    if (!isNoteRow(row)) {
        return {};
    }
    return QString::fromLatin1(kRowNames[static_cast<std::size_t>(row - 1)]);
}

std::optional<QString> PitchGrid::NoteText(int row, int pitch) {
    if (!isNoteRow(row)) {
        return std::nullopt;
    }
    return RowName(row) + QString::number(pitch);
}

int PitchGrid::OctaveBaseOf(QStringView setting) {
    for (std::size_t i = 0; i < kOctaveBases.size(); ++i) {
        // Compared as exact text, so "04" matches no preset and takes the first base.
        if (setting == QString::number(static_cast<int>(i) + 1)) {
            return kOctaveBases[i];
        }
    }
    return kOctaveBases[0];
}

} // namespace orvante
