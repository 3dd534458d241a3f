#pragma once

#include <QString>
#include <optional>

namespace orvante {

// The longest wait a player timer takes (ms); a computed interval outside 0..this is not taken.
inline constexpr int kMaxTimerInterval = 65535;

// A beat box's text converted as a number: the whole text, spaces around it allowed, must be a
// finite number ("4", " 0.5 ", "1e1"); anything else ("", "4x", "abc") converts to nothing.
std::optional<double> convertBeatText(const QString& text);

// The duration of a column: baseTempo x (beat + 0.01), rounded to whole milliseconds, halves to
// even (150 and 4 give 602, 150 and 1 give 152, 250 and 1 give 252). Nothing when the beat text
// does not convert or the result lies outside 0..65535, which leaves the previous interval.
std::optional<int> columnInterval(double baseTempo, const QString& beatText);

} // namespace orvante
