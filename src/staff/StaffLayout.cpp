/*
 * Turns positions in twips into column numbers counted from 1 by dividing by the column pitch,
 * with 0 or an empty range where nothing is hit.
 */
#include "staff/StaffLayout.h"

#include <algorithm>
#include <cmath>

namespace orvante::StaffLayout {

Letter clefLetter(int voice, int index) {
    Letter l = kClefLetters[static_cast<std::size_t>(std::clamp(index, 0, 10))];
    if (index == 1 && voice == 1) {
        l.left = 150;
    } else if (index == 1 && voice == 2) {
        l.top = 360;
    }
    return l;
}

int noteAreaColumnAt(double x) {
    // Written as a negation so that NaN also gives 0. Further on, x = 274 lies 49 into its column
    // and gives 0, while 275 gives 2.
    if (!(x >= 0)) {
        return 0;
    }
    const double column = std::floor(x / kColumnPitch);
    const double inColumn = x - column * kColumnPitch;
    if (inColumn < kNoteAreaGap || column >= 2147483646.0) {
        return 0;
    }
    return static_cast<int>(column) + 1;
}

int columnAt(double x) {
    if (!(x >= 0) || x >= 2147483646.0 * kColumnPitch) {
        return 0;
    }
    return static_cast<int>(std::floor(x / kColumnPitch)) + 1;
}

ColumnRange columnsIn(double from, double to, int count) {
    // A column's drawings run from its separator (225 (c - 1) - 1) to its note area's end
    // (225 c), so widen the range by a twip on the left.
    const double lo = std::max(from, 0.0);
    const double hi = std::min(to, static_cast<double>(count) * kColumnPitch + 1);
    if (!(hi > lo)) {
        return {1, 0};
    }
    // The range from 225 to 450 gives columns 1 to 3: column 1 ends at 225 and the separator of
    // column 3 starts at 449.
    const int first = std::max(1, static_cast<int>(std::floor(lo / kColumnPitch)));
    const int last = std::min(count, static_cast<int>(std::floor((hi + 1) / kColumnPitch)) + 1);
    return {first, last};
}

} // namespace orvante::StaffLayout
