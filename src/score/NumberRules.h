#pragma once

#include <QString>
#include <QStringView>
#include <string_view>

namespace orvante {

class BoxText;

// How numbers typed into boxes and read from score files are understood.
//
// Reading is lenient: the leading number of the text counts (leading spaces, a sign, digits, a
// decimal point, an exponent), anything after it is ignored, and text without a leading number
// reads as 0. "1e3" reads 1000, " -2.5x" reads -2.5, "abc", "" and "." read 0. The result is always
// finite: a number too large for a double reads as the largest double of its sign.

double readNumber(QStringView text);
double readNumber(std::string_view text);

// Rounding to the nearest whole number, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double roundHalfEven(double value);

// "Int": rounds down (-0.5 -> -1).
double intFloor(double value);

// roundHalfEven, then clamped into the int range (for loop bounds and column numbers).
int roundToInt(double value);

// The shortest decimal text of a number: "4", "12", "0.5", "-3", "1e+20". Never "-0".
QString numberText(double value);

// True when the code of the first character is above that of "9" (letters, ':' and beyond).
bool firstCharAboveNine(QStringView text);

// True when the text is empty or holds only spaces.
bool isBlank(QStringView text);
bool isBlank(std::string_view text);

// The checks of the rule boxes. Each one applies the box's steps in order to the box's current
// text; a step that replaces the text sets the box, which re-runs the box's change handler on the
// replacement before the check goes on with its next step.

// First/last column of the selection and X: below 0 -> "0"; then above 999, a first character
// above "9" or an empty box -> "0".
void checkColumnBox(BoxText& box);

// Octave setting: below 1 -> "1"; then above 6 or a first character above "9" -> "6".
void checkOctaveSettingBox(BoxText& box);

// Instrument number: below 0 -> "0"; then above 130, a first character above "9" or an empty
// box -> "130".
void checkInstrumentBox(BoxText& box);

// Base tempo: below 0 -> "0"; then above 499, a first character above "9" or an empty box ->
// "125".
void checkTempoBox(BoxText& box);

// Beat reset value: below 1 -> "1"; then above 99 or a first character above "9" -> "0" (whose
// own run turns it into "1").
void checkBeatResetBox(BoxText& box);

} // namespace orvante
