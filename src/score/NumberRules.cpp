/*
 * Turns the text of boxes into numbers and numbers back into text, and corrects boxes whose text
 * breaks their rule. The QStringView reader narrows its input to ASCII and hands it to the
 * std::string_view reader, which converts short numbers itself and leaves longer or more extreme
 * ones to std::from_chars. The box checks use the same reader through BoxText::number(). They read
 * the box again at each step, because setText() runs a handler that may have changed the text once
 * more.
 */
#include "score/NumberRules.h"

#include "score/BoxText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace orvante {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isLeadingSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Decides between overflow and underflow when the digits do not fit a double: the power of ten of
// the leading non-zero digit, plus the exponent, tells which side it fell off.
bool overflows(std::string_view mantissa, long long exponent) {
    // For "1e400" the leading digit has power 0 and the sum 400 means overflow; for "0.001e-400"
    // it has power -3 and the sum -403 means underflow.
    long long leadingPower = 0;
    bool seenPoint = false;
    long long integerDigits = 0;
    long long fractionZeros = 0;
    bool nonZero = false;
    for (char c : mantissa) {
        if (c == '.') {
            seenPoint = true;
            continue;
        }
        if (!nonZero && c == '0') {
            if (seenPoint) {
                ++fractionZeros;
            }
            continue;
        }
        if (!nonZero) {
            nonZero = true;
            if (seenPoint) {
                leadingPower = -(fractionZeros + 1);
                break;
            }
        }
        if (!seenPoint) {
            ++integerDigits;
        }
    }
    if (!nonZero) {
        return false;
    }
    // Still 0 here when the leading digit was in the integer part, as a fraction gives -1 or less;
    // "123" has three integer digits and so power 2.
    if (leadingPower == 0) {
        leadingPower = integerDigits - 1;
    }
    return leadingPower + exponent > 0;
}

} // namespace

double readNumber(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && isLeadingSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t start = i;
    // The digits are also gathered into an integer mantissa while it stays exact, so that short
    // numbers (nearly all of them) need no general conversion.
    std::uint64_t mantissa = 0;
    int mantissaDigits = 0;
    int fractionDigits = 0;
    std::size_t digits = 0;
    while (i < n && isDigit(text[i])) {
        // Nineteen decimal digits fit in 64 bits, twenty may not. Leading zeros leave the mantissa
        // at 0 and are not counted; 99 marks that digits were dropped, which rules out the quick
        // path below.
        if (mantissaDigits < 19) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(text[i] - '0');
            mantissaDigits += mantissa != 0 ? 1 : 0;
        } else {
            mantissaDigits = 99;
        }
        ++i;
        ++digits;
    }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && isDigit(text[i])) {
            if (mantissaDigits < 19) {
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(text[i] - '0');
                mantissaDigits += mantissa != 0 ? 1 : 0;
                // "0.05" gives mantissa 5 with one counted digit but two fraction digits, so the
                // zero after the point still scales the result.
                ++fractionDigits;
            } else {
                mantissaDigits = 99;
            }
            ++i;
            ++digits;
        }
    }
    // Catches "-" and "." as well as plain words, and returns before the sign is applied, so the
    // result is a positive zero.
    if (digits == 0) {
        return 0.0;
    }
    const std::size_t mantissaEnd = i;
    long long exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < n && (text[j] == '+' || text[j] == '-')) {
            negativeExponent = text[j] == '-';
            ++j;
        }
        // Without a digit after it the "e" is trailing text: "5e+" leaves i at the "e" and reads
        // 5.
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j])) {
                // Stops the exponent growing at nine digits, so it cannot overflow, while j still
                // runs past the remaining digits.
                if (exponent < 100000000) {
                    exponent = exponent * 10 + (text[j] - '0');
                }
                ++j;
            }
            if (negativeExponent) {
                exponent = -exponent;
            }
            i = j;
        }
    }
    double value = 0.0;
    // "12.5e3" has mantissa 125, one fraction digit and exponent 3, so power is 2 and the value
    // 12500.
    const long long power = exponent - fractionDigits;
    if (mantissaDigits <= 15 && power >= -22 && power <= 22) {
        // Exact mantissa and an exact power of ten: one multiplication or division rounds
        // correctly.
        static constexpr std::array<double, 23> kPowers{
            1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        const auto m = static_cast<double>(mantissa);
        value = power >= 0 ? m * kPowers[static_cast<std::size_t>(power)]
                           : m / kPowers[static_cast<std::size_t>(-power)];
        return negative ? -value : value;
    }
    const std::string_view number = text.substr(start, i - start);
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                        std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        value = overflows(text.substr(start, mantissaEnd - start), exponent)
                    ? std::numeric_limits<double>::max()
                    : 0.0;
    } else if (result.ec != std::errc{} || !std::isfinite(value)) {
        value = 0.0;
    }
    return negative ? -value : value;
}

double readNumber(QStringView text) {
    // Only the ASCII prefix can be part of a number; stop at the first other character.
    std::string ascii;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == 0 || c > 0x7f) {
            break;
        }
    }
    ascii.reserve(static_cast<std::size_t>(i));
    for (qsizetype k = 0; k < i; ++k) {
        ascii.push_back(static_cast<char>(text[k].unicode()));
    }
    return readNumber(std::string_view(ascii));
}

double roundHalfEven(double value) {
    if (!std::isfinite(value)) {
        return value;
    }
    const double fraction = value - std::trunc(value);
    if (std::fabs(fraction) == 0.5) {
        // Halving a tie puts it a quarter away from a whole number, so std::round never meets a
        // tie itself: 2.5 gives 1.25, 1, then 2, and 3.5 gives 1.75, 2, then 4.
        return 2.0 * std::round(value / 2.0);
    }
    return std::round(value);
}

double intFloor(double value) {
    return std::floor(value);
}

int roundToInt(double value) {
    const double r = roundHalfEven(value);
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    // Infinities pass through roundHalfEven() and are clamped.
    if (std::isnan(r)) {
        return 0;
    }
    if (r >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (r <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(r);
}

QString numberText(double value) {
    // The comparison is also true for negative zero, which "-0" reads as.
    if (value == 0.0 || !std::isfinite(value)) {
        return QStringLiteral("0");
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, static_cast<qsizetype>(result.ptr - buffer));
}

bool firstCharAboveNine(QStringView text) {
    return !text.isEmpty() && text[0].unicode() > u'9';
}

bool isBlank(QStringView text) {
    for (QChar c : text) {
        if (c != u' ') {
            return false;
        }
    }
    return true;
}

bool isBlank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

// Letters and an empty box both read 0 and would pass the range tests, so they have tests of their
// own.
void checkColumnBox(BoxText& box) {
    if (box.number() < 0) {
        box.setText(QStringLiteral("0"));
    }
    if (box.number() > 999 || firstCharAboveNine(box.text()) || box.text().isEmpty()) {
        box.setText(QStringLiteral("0"));
    }
}

// An empty box needs no test of its own: it reads 0, and the first step turns it into "1".
void checkOctaveSettingBox(BoxText& box) {
    if (box.number() < 1) {
        box.setText(QStringLiteral("1"));
    }
    if (box.number() > 6 || firstCharAboveNine(box.text())) {
        box.setText(QStringLiteral("6"));
    }
}

void checkInstrumentBox(BoxText& box) {
    if (box.number() < 0) {
        box.setText(QStringLiteral("0"));
    }
    if (box.number() > 130 || firstCharAboveNine(box.text()) || box.text().isEmpty()) {
        box.setText(QStringLiteral("130"));
    }
}

void checkTempoBox(BoxText& box) {
    if (box.number() < 0) {
        box.setText(QStringLiteral("0"));
    }
    if (box.number() > 499 || firstCharAboveNine(box.text()) || box.text().isEmpty()) {
        box.setText(QStringLiteral("125"));
    }
}

void checkBeatResetBox(BoxText& box) {
    if (box.number() < 1) {
        box.setText(QStringLiteral("1"));
    }
    if (box.number() > 99 || firstCharAboveNine(box.text())) {
        box.setText(QStringLiteral("0"));
    }
}

} // namespace orvante
