/*
 * Pins down the number handling behind the text boxes: reading a leading number out of free text,
 * rounding, writing numbers back as text, and the checks that replace unacceptable input. The
 * earlier tests call the conversion functions directly on tables of input and expected result. The
 * last one installs a check as the handler of a real box, so a replacement triggers a nested run
 * and the text that remains at the end is what counts.
 */
#include "score/NumberRules.h"

#include "score/BoxText.h"

#include <QString>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace orvante;

namespace {

struct ReadCase {
    const char* text;
    double expected;
};

TEST(NumberRules, ReadsTheLeadingNumberOfTheText) {
    const ReadCase cases[] = {
        {"1e3", 1000},
        {"abc", 0},
        {"", 0},
        {"12", 12},
        {"   12", 12},
        {"\t7", 7},
        {"-5", -5},
        {"+3", 3},
        {".5", 0.5},
        {"5.", 5},
        {"-.25", -0.25},
        {"1.5e2", 150},
        {"3E-1", 0.3},
        {"2e", 2},
        {"2e+", 2},
        {"2ex", 2},
        {"12abc", 12},
        {"4,4,", 4},
        {"--5", 0},
        {"-", 0},
        {".", 0},
        {"e5", 0},
        {"0x10", 0},
        {"007", 7},
        {"1 2", 1},
        {"1e-999", 0},
        {"-1e-999", 0},
        {"0e99999", 0},
        {"00000.000001e6", 1},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.text);
        // The two overloads take different character types, so the same text goes through both and
        // must give the same number.
        EXPECT_DOUBLE_EQ(readNumber(QString::fromLatin1(c.text)), c.expected);
        EXPECT_DOUBLE_EQ(readNumber(std::string_view(c.text)), c.expected);
    }
}

TEST(NumberRules, NumbersTooLargeReadAsTheLargestFiniteValue) {
    const double max = std::numeric_limits<double>::max();
    EXPECT_EQ(readNumber(std::string_view("1e999")), max);
    EXPECT_EQ(readNumber(std::string_view("-1e400")), -max);
    // Four hundred nines come to about 1e400, past the roughly 1.8e308 a double can hold, so
    // overflow from digits alone has to clamp just as overflow from an exponent does.
    EXPECT_EQ(readNumber(std::string_view(std::string(400, '9'))), max);
    // The exponent is itself too large for a signed 64-bit integer, so it must saturate while
    // being read; wrapping round could turn it into a small or negative power.
    EXPECT_EQ(readNumber(std::string_view("0.0001e99999999999999999999")), max);
    // A very long run of digits still reads (and does not take forever).
    const std::string longOne = "0." + std::string(1'000'000, '0') + "1e1000001";
    // The digit 1 stands at decimal place 1000001 and the exponent moves it back by the same
    // amount, giving 1. Clamping the exponent or dropping the leading zeros before the two are
    // combined would lose that balance.
    EXPECT_DOUBLE_EQ(readNumber(std::string_view(longOne)), 1.0);
}

TEST(NumberRules, NonAsciiTextEndsTheNumber) {
    EXPECT_DOUBLE_EQ(readNumber(QStringLiteral("12\u00e93")), 12);
    EXPECT_DOUBLE_EQ(readNumber(QStringLiteral("\uff11\uff12")), 0); // full-width digits
    // The null character comes first, so there is no leading number and the 5 behind it is not
    // reached.
    EXPECT_DOUBLE_EQ(readNumber(QString(QChar(0)) + QStringLiteral("5")), 0);
}

TEST(NumberRules, RoundsHalvesToEvenAndIntRoundsDown) {
    const std::pair<double, double> halfEven[] = {
        {0.5, 0},   {1.5, 2}, {2.5, 2}, {3.5, 4},    {-0.5, 0},   {-1.5, -2},
        {-2.5, -2}, {2.4, 2}, {2.6, 3}, {2.4999, 2}, {2.5001, 3}, {1e300, 1e300},
    };
    for (auto [value, expected] : halfEven) {
        SCOPED_TRACE(value);
        // The comparison treats -0.0 and 0 as equal, so the row for -0.5 does not fix the sign of
        // the zero.
        EXPECT_EQ(roundHalfEven(value), expected);
    }
    EXPECT_EQ(intFloor(-0.5), -1);
    EXPECT_EQ(intFloor(1.99), 1);
    EXPECT_EQ(intFloor(-3.0), -3);
    // Converting an out-of-range double to int is undefined in C++, so values past either end have
    // to be clamped before the conversion.
    EXPECT_EQ(roundToInt(1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(roundToInt(-1e300), std::numeric_limits<int>::min());
    EXPECT_EQ(roundToInt(36.5), 36);
}

TEST(NumberRules, WritesTheShortestDecimalText) {
    const std::pair<double, const char*> cases[] = {
        {4, "4"},       {12, "12"},   {0.5, "0.5"}, {-3, "-3"},      {100, "100"},
        {2.25, "2.25"}, {0.1, "0.1"}, {-0.0, "0"},  {1e20, "1e+20"}, {150.0, "150"},
    };
    for (auto [value, text] : cases) {
        // Negative zero must lose its sign, and 1e20 takes the exponent form because that is
        // shorter than writing out 21 digits.
        EXPECT_EQ(numberText(value), QString::fromLatin1(text));
    }
}

// Picks the box check that a table row runs; failure traces show it as its integer value.
enum class Check { Column, Octave, Instrument, Tempo, BeatReset };

void applyCheck(Check check, BoxText& box) {
    switch (check) {
    case Check::Column:
        checkColumnBox(box);
        break;
    case Check::Octave:
        checkOctaveSettingBox(box);
        break;
    case Check::Instrument:
        checkInstrumentBox(box);
        break;
    case Check::Tempo:
        checkTempoBox(box);
        break;
    case Check::BeatReset:
        checkBeatResetBox(box);
        break;
    }
}

struct CheckCase {
    Check check;
    const char* typed;
    const char* result;
};

// An accepted text stays exactly as typed, so " 5" keeps its space and "5x" its letter. The number
// read is not the whole story: "a" reads as 0, yet the instrument box turns it into "130" while a
// typed "0" stays.
TEST(NumberRules, BoxChecksLeaveTheReplacementText) {
    const CheckCase cases[] = {
        // Selection and X boxes.
        {Check::Column, "-5", "0"},
        {Check::Column, "abc", "0"},
        {Check::Column, "1e3", "0"},
        {Check::Column, "", "0"},
        {Check::Column, "12", "12"},
        {Check::Column, "999", "999"},
        {Check::Column, "1000", "0"},
        {Check::Column, "999.6", "0"},
        {Check::Column, " 5", " 5"},
        {Check::Column, "2.5", "2.5"},
        {Check::Column, ":", "0"},
        {Check::Column, "-0.5", "0"},
        {Check::Column, "5x", "5x"},
        // Octave setting boxes.
        {Check::Octave, "7", "6"},
        {Check::Octave, "9", "6"},
        {Check::Octave, "0", "1"},
        {Check::Octave, "a", "1"},
        {Check::Octave, "", "1"},
        {Check::Octave, "3", "3"},
        {Check::Octave, "6", "6"},
        // Instrument boxes.
        {Check::Instrument, "200", "130"},
        {Check::Instrument, "a", "130"},
        {Check::Instrument, "", "130"},
        {Check::Instrument, "-1", "0"},
        {Check::Instrument, "128", "128"},
        {Check::Instrument, "130", "130"},
        {Check::Instrument, "131", "130"},
        {Check::Instrument, "0", "0"},
        // Tempo box.
        {Check::Tempo, "600", "125"},
        {Check::Tempo, "-5", "0"},
        {Check::Tempo, "", "125"},
        {Check::Tempo, "abc", "125"},
        {Check::Tempo, "499", "499"},
        {Check::Tempo, "500", "125"},
        {Check::Tempo, " 20", " 20"},
        {Check::Tempo, ".5", ".5"},
        // Beat reset box: above 99 goes to "0", whose own run makes it "1".
        {Check::BeatReset, "2", "2"},
        {Check::BeatReset, "", "1"},
        {Check::BeatReset, "0", "1"},
        {Check::BeatReset, "a", "1"},
        {Check::BeatReset, "100", "1"},
        {Check::BeatReset, "99", "99"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(std::string("typed '") + c.typed + "' check " +
                     std::to_string(static_cast<int>(c.check)));
        // No row types "start", so the write below is a real change in every case, the empty text
        // included, and the handler is sure to run.
        BoxText box(QStringLiteral("start"));
        box.setHandler([&box, check = c.check] { applyCheck(check, box); });
        box.setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(box.text(), QString::fromLatin1(c.result));
    }
}

} // namespace
