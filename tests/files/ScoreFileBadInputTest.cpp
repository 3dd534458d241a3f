/*
 * Puts random, empty, oversized and oddly terminated input through loadScoreFromBytes and checks
 * that a usable score comes out. Each load goes into a fresh ScoreDocument, whose 34 starting
 * columns are the base for the growth limits in expectSane. The last selected column follows from
 * the input: one more than its line count, held at 999. Line counting is tested directly and then
 * through a load whose columns depend on where the lines split.
 */
#include "files/ScoreFile.h"
#include "score/PitchGrid.h"
#include "score/ScoreDocument.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace orvante;
using namespace std::string_literals;

namespace {

// What must hold after any load: the boxes passed their checks, the score grew by at most one
// AddColumns, and every column of the score is readable.
void expectSane(ScoreDocument& doc, int countBefore) {
    const Score& score = doc.score();
    EXPECT_GE(score.NoteCount(), countBefore);
    EXPECT_LE(score.NoteCount(), countBefore + 999);
    EXPECT_EQ(doc.NoteMax().text(), QString::number(score.NoteCount()));
    for (const BoxText* box : {&doc.Text3(), &doc.Text4(), &doc.LineX()}) {
        EXPECT_GE(box->number(), 0);
        EXPECT_LE(box->number(), 999);
    }
    for (int c = 1; c <= score.NoteCount(); ++c) {
        (void)score.beatText(c).size();
    }
    // Writing what was loaded works too.
    EXPECT_EQ(BuildScoreLines(score, score.NoteCount()).size(), score.NoteCount() + 1);
}

TEST(ScoreFileBadInput, RandomBytesLoadLeniently) {
    std::mt19937 random(5);
    // The s suffix covers the joined literal and keeps the zero byte, where a plain C string would
    // end. The literal is split before abc because those letters are hex digits and would be taken
    // into the \xff escape.
    const std::string alphabet = "0123456789,,,,-+.eE \r\n\n\t\x00\xff"
                                 "abc"s;
    for (int round = 0; round < 300; ++round) {
        std::string bytes(
            static_cast<std::size_t>(std::uniform_int_distribution<int>(0, 3000)(random)), '\0');
        // One round in three uses raw bytes; the others use characters that often form partial
        // numbers and fields.
        const bool binary = round % 3 == 0;
        for (char& b : bytes) {
            b = binary ? static_cast<char>(random() & 0xff) : alphabet[random() % alphabet.size()];
        }
        ScoreDocument doc;
        ASSERT_EQ(loadScoreFromBytes(doc, bytes.data(), bytes.size()), ScoreLoadResult::Loaded);
        expectSane(doc, 34);
    }
}

TEST(ScoreFileBadInput, EmptyInputSelectsColumnsZeroToOne) {
    ScoreDocument doc;
    // No lines give a last column of 0 + 1 = 1. A null pointer must be accepted when the length is
    // 0.
    ASSERT_EQ(loadScoreFromBytes(doc, nullptr, 0), ScoreLoadResult::Loaded);
    EXPECT_EQ(doc.Text4().text(), QStringLiteral("1"));
    EXPECT_EQ(doc.score().NoteCount(), 34);
    expectSane(doc, 34);
}

TEST(ScoreFileBadInput, HugeLinesAndHugeFields) {
    std::string text = "ORVANTE  SCORE\r\n";
    text += std::string(5'000'000, '7') + ",4,0,4,0,4,0,4,\r\n"; // a row far too large: skipped
    // Two million zeros lead up to a 2, so the beat is still 2. The run of x lies after the eighth
    // comma, where text is ignored.
    text += "3," + std::string(2'000'000, '0') + "2,0,2,0,2,0,2," + std::string(3'000'000, 'x') +
            "\r\n";
    text += std::string(4'000'000, ',') + "\r\n";
    ScoreDocument doc;
    ASSERT_EQ(loadScoreFromBytes(doc, text.data(), text.size()), ScoreLoadResult::Loaded);
    const Score& score = doc.score();
    EXPECT_TRUE(score.isRest(1, 1));
    EXPECT_EQ(score.rowOf(1, 2), 3);
    EXPECT_EQ(score.beatText(2), QStringLiteral("2"));
    EXPECT_EQ(score.beatText(3), QStringLiteral("0"));
    expectSane(doc, 34);
}

TEST(ScoreFileBadInput, MillionsOfLines) {
    // Three million line ends: far more columns than one AddColumns may add, so the score keeps
    // its length and the selection ends at 999.
    std::string text(3'000'000, '\n');
    text.replace(0, 20, "H\n4,1,4,1,4,1,4,1,\n");
    ScoreDocument doc;
    ASSERT_EQ(loadScoreFromBytes(doc, text.data(), text.size()), ScoreLoadResult::Loaded);
    EXPECT_EQ(doc.score().NoteCount(), 34);
    EXPECT_EQ(doc.Text4().text(), QStringLiteral("999"));
    EXPECT_EQ(doc.score().rowOf(3, 1), 4);
    EXPECT_EQ(doc.score().beatText(1), QStringLiteral("1"));
    expectSane(doc, 34);
}

} // namespace

namespace {

TEST(ScoreFileLines, LineEndsOfEveryKindCount) {
    // CR LF is one line end but LF CR is two, and an unterminated last line counts. So \r\r\n\n
    // splits into CR, CR LF and LF, which gives 3.
    const std::pair<std::string, qint64> cases[] = {
        {"", 0},         {"a", 1},    {"a\r\n", 1},  {"a\r\n\r\n", 2},    {"\n\n", 2},
        {"\r\r\n\n", 3}, {"a\rb", 2}, {"a\n\rb", 3}, {"a\r\nb\nc\rd", 4}, {" ", 1},
        {"\r", 1},       {"\n\r", 2},
    };
    for (const auto& [text, lines] : cases) {
        EXPECT_EQ(countScoreLines(text), lines) << testing::PrintToString(text);
    }
}

TEST(ScoreFileLines, MixedLineEndsApplyToTheRightColumns) {
    // CR-only lines up to a single LF far away, then CR LF and LF lines.
    std::string text = "H\r";
    for (int c = 1; c <= 30; ++c) {
        // Neighbouring columns get different rows, and no row is 0, so a line applied one column
        // off shows up as a wrong row.
        text += std::to_string(c % 18 + 1) + ",4,0,4,0,4,0,4," + (c % 2 == 0 ? "\r" : "\r\n");
    }
    text += "9,2,0,2,0,2,0,2,\n7,3,0,3,0,3,0,3,";
    ScoreDocument doc;
    ASSERT_EQ(loadScoreFromBytes(doc, text.data(), text.size()), ScoreLoadResult::Loaded);
    for (int c = 1; c <= 30; ++c) {
        EXPECT_EQ(doc.score().rowOf(1, c), c % 18 + 1) << c;
    }
    EXPECT_EQ(doc.score().rowOf(1, 31), 9);
    EXPECT_EQ(doc.score().beatText(31), QStringLiteral("2"));
    EXPECT_EQ(doc.score().rowOf(1, 32), 7);
    // The header, 30 lines and the last two make 33 lines, so the selection ends at 34.
    EXPECT_EQ(doc.Text4().text(), QStringLiteral("34"));
}

} // namespace
