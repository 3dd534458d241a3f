/*
 * Checks the score file format from both sides: BuildScoreLines and ScoreFileBytes turn a document
 * or a copy of its columns into bytes, and loadScoreFromBytes and LoadScoreFile turn bytes back
 * into notes, beats and a selection. The file has one header line, one line per column and two
 * blank lines at the end, and those blank lines are why a loaded score is four columns longer than
 * the saved one. Round trips tie both sides together, while a table of single lines fixes how odd
 * fields are read. Failed loads must leave the document alone.
 */
#include "files/ScoreFile.h"

#include "editing/ScoreLength.h"
#include "editing/SelectionEdits.h"
#include "score/PitchGrid.h"
#include "score/ScoreDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using namespace orvante;

namespace {

// Four pairs of row and beat, one for each voice: row 0 stands for a rest, and 4 is the default
// beat.
std::string emptyLine() {
    return "0,4,0,4,0,4,0,4,\r\n";
}

std::string startUpFile() {
    std::string bytes = "ORVANTE  SCORE\r\n";
    for (int c = 0; c < 34; ++c) {
        bytes += emptyLine();
    }
    // ScoreFileBytes adds these two blank lines itself; the list from BuildScoreLines has only the
    // header and the columns. That makes 1 + 34 + 2 = 37 lines.
    return bytes + "\r\n\r\n";
}

ScoreLoadResult loadText(ScoreDocument& doc, const std::string& text) {
    return loadScoreFromBytes(doc, text.data(), text.size());
}

class ScoreFileTest : public ::testing::Test {
protected:
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The QFile closes as it goes out of scope, so the bytes are flushed before the caller
        // opens the path for loading.
        return path;
    }
    QTemporaryDir m_dir;
};

TEST_F(ScoreFileTest, SavingTheStartUpScoreWritesThirtySevenLines) {
    ScoreDocument doc;
    const QByteArray bytes = ScoreFileBytes(BuildScoreLines(doc));
    EXPECT_EQ(bytes.toStdString(), startUpFile());
}

TEST_F(ScoreFileTest, LoadingTheStartUpFileSelectsAndLengthensToThirtyEight) {
    ScoreDocument doc;
    // A note that the file does not contain; the rest checks below fail if loading does not clear
    // the old score first.
    doc.score().setHeadTop(2, 3, PitchGrid::HeadTopOf(5));
    const QString path =
        writeFile(QStringLiteral("start.sng"), QByteArray::fromStdString(startUpFile()));
    ASSERT_EQ(LoadScoreFile(doc, path), ScoreLoadResult::Loaded);
    EXPECT_EQ(doc.Text3().text(), QStringLiteral("0"));
    EXPECT_EQ(doc.Text4().text(), QStringLiteral("38"));
    // The box holds the number of columns added: 37 lines ask for 38 columns, and 38 - 34 = 4.
    EXPECT_EQ(doc.LineX().text(), QStringLiteral("4"));
    EXPECT_EQ(doc.score().NoteCount(), 38);
    EXPECT_EQ(doc.NoteMax().text(), QStringLiteral("38"));
    for (int c = 1; c <= 38; ++c) {
        EXPECT_EQ(doc.score().beatText(c), QStringLiteral("4"));
        for (int v = 1; v <= 4; ++v) {
            EXPECT_TRUE(doc.score().isRest(v, c));
        }
    }
}

// A column with rests in all voices writes row 0 for each of them, but once one voice has a note,
// the resting voices are written as -3. The beat is repeated in all four pairs and is written as
// the number its text starts with, so " 12abc" becomes 12 and an empty text becomes 0.
TEST_F(ScoreFileTest, ColumnLinesTakeTheAllRestOrTheGeneralForm) {
    Score score;
    score.setHeadTop(1, 1, PitchGrid::HeadTopOf(7));
    score.setBeatText(1, 2, QStringLiteral("0.5"));
    score.setBeatText(1, 3, QStringLiteral(" 12abc"));
    score.setBeatText(1, 4, QString());
    score.setHeadTop(4, 5, PitchGrid::HeadTopOf(18));
    score.setHeadTop(2, 5, PitchGrid::HeadTopOf(1));
    score.setBeatText(1, 5, QStringLiteral("100"));
    score.setHeadTop(3, 6, PitchGrid::HeadTopOf(25)); // a loaded head below the staff
    EXPECT_EQ(BuildColumnLine(score, 1), QStringLiteral("7,4,-3,4,-3,4,-3,4,"));
    EXPECT_EQ(BuildColumnLine(score, 2), QStringLiteral("0,0.5,0,0.5,0,0.5,0,0.5,"));
    EXPECT_EQ(BuildColumnLine(score, 3), QStringLiteral("0,12,0,12,0,12,0,12,"));
    EXPECT_EQ(BuildColumnLine(score, 4), QStringLiteral("0,0,0,0,0,0,0,0,"));
    EXPECT_EQ(BuildColumnLine(score, 5), QStringLiteral("-3,100,1,100,-3,100,18,100,"));
    EXPECT_EQ(BuildColumnLine(score, 6), QStringLiteral("-3,4,-3,4,25,4,-3,4,"));
}

// The selection text is read as a whole number and limited to the columns that exist: 36 gives 34,
// 3.7 gives 3, and text that is no number gives only the header.
TEST_F(ScoreFileTest, SavedColumnsFollowTheLastColumnOfTheSelection) {
    const std::pair<const char*, int> cases[] = {
        {"0", 0}, {"10", 10}, {"36", 34}, {"abc", 0}, {"3.7", 3},
    };
    for (auto [last, columns] : cases) {
        ScoreDocument doc;
        doc.Text3().setText(QStringLiteral("5")); // the first column plays no part
        doc.Text4().setText(QString::fromLatin1(last));
        const QStringList lines = BuildScoreLines(doc);
        EXPECT_EQ(lines.size(), columns + 1) << last;
        EXPECT_EQ(lines.front(), QStringLiteral("ORVANTE  SCORE"));
    }
}

// Every file the writer produces loads back into the same notes and beat values; the score grows
// to N + 4 columns and the columns past N rest with beat "4".
TEST_F(ScoreFileTest, AWrittenFileLoadsBackUnchanged) {
    // Each text is already in the form the writer produces, so it can be compared directly after
    // loading. A text such as "007" would come back changed.
    const QString beats[] = {"4", "12", "0.5", "100", "2.25", "1", "99", "3"};
    std::mt19937 random(11);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };

    ScoreDocument saved;
    Score& source = saved.score();
    for (int c = 1; c <= 34; ++c) {
        for (int v = 1; v <= 4; ++v) {
            // About two voices in three get a note, so columns with mixed notes and rests are
            // common and both written forms can occur.
            if (pick(0, 2) != 0) {
                source.setHeadTop(v, c, PitchGrid::HeadTopOf(pick(1, 18)));
            }
        }
        // The order in which the two picks are drawn is up to the compiler. The test does not
        // depend on it, since it compares with the source score and not with fixed values.
        source.setBeatText(pick(1, 4), c, beats[pick(0, 7)]);
    }
    const QString path =
        writeFile(QStringLiteral("round.sng"), ScoreFileBytes(BuildScoreLines(saved)));

    ScoreDocument loaded;
    loaded.score().setBeatText(1, 1, QStringLiteral("7")); // column 1's beat seeds new columns
    // The blanks around the path must be trimmed before the file is opened.
    ASSERT_EQ(LoadScoreFile(loaded, QStringLiteral("  ") + path + QStringLiteral(" ")),
              ScoreLoadResult::Loaded);
    const Score& score = loaded.score();
    ASSERT_EQ(score.NoteCount(), 38);
    for (int c = 1; c <= 34; ++c) {
        EXPECT_EQ(score.beatText(c), source.beatText(c)) << c;
        for (int v = 1; v <= 4; ++v) {
            EXPECT_EQ(score.headTop(v, c), source.headTop(v, c)) << v << "/" << c;
        }
    }
    for (int c = 35; c <= 38; ++c) {
        // The 7 put into column 1 before loading must not turn up here.
        EXPECT_EQ(score.beatText(c), QStringLiteral("4"));
        for (int v = 1; v <= 4; ++v) {
            EXPECT_TRUE(score.isRest(v, c));
        }
    }
    // Writing the loaded score again gives the same columns.
    EXPECT_EQ(BuildScoreLines(score, 34), BuildScoreLines(source, 34));
    // A copy of the columns gives the bytes Save gives, whatever the score does afterwards.
    source.setBeatText(2, 9, QStringLiteral(" 2.50x"));
    source.setBeatText(2, 10, QString());
    // Row 40 lies far below the staff, so the copied columns must also carry rows that the staff
    // does not have.
    source.setHeadTop(3, 11, PitchGrid::HeadTopOf(40));
    const Score::Columns columns = source.columns();
    std::vector<std::string> expected;
    // Covers both ends: values below the first column, and 35, which is past the 34 columns of the
    // source.
    const int lasts[] = {-1, 0, 1, 33, 34, 35};
    for (const int last : lasts) {
        expected.push_back(ScoreFileBytes(BuildScoreLines(source, last)).toStdString());
    }
    // Clearing the score after the copy and the expected bytes were taken shows that the copy does
    // not follow later changes.
    source.ClearAllNotes();
    for (std::size_t i = 0; i < std::size(lasts); ++i) {
        EXPECT_EQ(ScoreFileBytes(columns, lasts[i]).toStdString(), expected[i])
            << "last column " << lasts[i];
    }
}

// One input text and what a single column of it must hold after loading; the other columns are not
// checked.
struct ParseCase {
    const char* name;
    std::string text;
    int column;
    std::array<int, 4> rows; // 0 = rest
    const char* beat;
};

// The beat is taken from the last beat field the line has: 1,2,1,3,1,5,1,6 gives 6, and 5,2 gives
// 2. A line with only a row keeps the 4 left by clearing. An empty or non-numeric field that is
// present reads as 0, which is a rest for a row but a real value for the beat. Rows lose their
// fraction, so 2.5 becomes 2 and 0.5 becomes a rest.
TEST_F(ScoreFileTest, ParsesEachFieldBetweenItsCommas) {
    const std::string h = "ORVANTE  SCORE\r\n";
    // Blank lines are dropped only among the last three lines of the file, and the lines after
    // them move up. With a header, a blank line and one column line, the blank is among those
    // three, so the column line becomes column 1. With six lines, a blank second line is outside
    // them and applies as column 1, a rest with beat 4. Without this distinction, either the
    // closing blank lines would count as columns or a blank column would shift the ones after it.
    const ParseCase cases[] = {
        {"general line", h + "7,4,-3,4,-3,4,-3,4,\r\n", 1, {7, 0, 0, 0}, "4"},
        {"beat 100 loads as 100", h + "0,100,0,100,0,100,0,100,\r\n", 1, {0, 0, 0, 0}, "100"},
        {"beat 0.5 loads as 0.5", h + "3,0.5,0,0.5,0,0.5,0,0.5,\r\n", 1, {3, 0, 0, 0}, "0.5"},
        {"two-digit row 12", h + "12,4,0,4,0,4,0,4,\r\n", 1, {12, 0, 0, 0}, "4"},
        {"row 123 (three digits)", h + "123,4,0,4,0,4,0,4,\r\n", 1, {123, 0, 0, 0}, "4"},
        {"text after the eighth comma", h + "5,2,6,2,7,2,8,2,junk 99,77\r\n", 1, {5, 6, 7, 8}, "2"},
        {"row 19 stands below the staff", h + "19,4,25,4,0,4,0,4,\r\n", 1, {19, 25, 0, 0}, "4"},
        {"rows below 1 rest", h + "0,4,-3,4,0.5,4,-7,4,\r\n", 1, {0, 0, 0, 0}, "4"},
        {"field 8 is the beat", h + "1,2,1,3,1,5,1,6,\r\n", 1, {1, 1, 1, 1}, "6"},
        {"LF line ends", "H\n1,4,2,4,3,4,4,4,\n9,8,0,8,0,8,0,8,\n", 2, {9, 0, 0, 0}, "8"},
        {"CR line ends", "H\r1,4,2,4,3,4,4,4,\r9,8,0,8,0,8,0,8,\r", 2, {9, 0, 0, 0}, "8"},
        {"no line end at the end", "H\r\n2,3,0,3,0,3,0,3,", 1, {2, 0, 0, 0}, "3"},
        {"the header is never examined",
         "1,9,1,9,1,9,1,9,\r\n4,5,0,5,0,5,0,5,\r\n",
         1,
         {4, 0, 0, 0},
         "5"},
        {"eighth comma missing", h + "0,4,0,4,0,4,6,2.5\r\n", 1, {0, 0, 0, 6}, "2.5"},
        {"fields missing keep the cleared beat", h + "5,2\r\n", 1, {5, 0, 0, 0}, "2"},
        {"only a row", h + "5\r\n", 1, {5, 0, 0, 0}, "4"},
        {"fields that are not numbers", h + "x,y,z,w,a,b,c,d,\r\n", 1, {0, 0, 0, 0}, "0"},
        {"empty fields", h + ",,,,,,,,\r\n", 1, {0, 0, 0, 0}, "0"},
        {"lenient fields", h + " 3x,+2.5e1,,,,,,1e1,\r\n", 1, {3, 0, 0, 0}, "10"},
        {"fractional row", h + "2.5,4,0,4,0,4,0,4,\r\n", 1, {2, 0, 0, 0}, "4"},
        {"a blank line inside the file applies",
         h + "  \r\n1,4,1,4,1,4,1,4,\r\n2,5,0,5,0,5,0,5,\r\n\r\n\r\n",
         1,
         {0, 0, 0, 0},
         "4"},
        {"a blank line in the last three is dropped",
         h + "  \r\n1,4,1,4,1,4,1,4,\r\n",
         1,
         {1, 1, 1, 1},
         "4"},
        {"trailing blank lines are dropped",
         h + "1,3,0,3,0,3,0,3,\r\n \r\n\r\n   \r\n",
         2,
         {0, 0, 0, 0},
         "4"},
        {"a blank line among the last three closes up",
         h + "1,3,0,3,0,3,0,3,\r\n\r\n2,6,0,6,0,6,0,6,",
         2,
         {2, 0, 0, 0},
         "6"},
        {"huge row is skipped", h + "1e9,4,1e300,4,0,4,0,4,\r\n", 1, {0, 0, 0, 0}, "4"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreDocument doc;
        ASSERT_EQ(loadText(doc, c.text), ScoreLoadResult::Loaded);
        const Score& score = doc.score();
        for (int v = 1; v <= 4; ++v) {
            // The rows array counts voices from 0, while the score counts them from 1.
            const int row = c.rows[static_cast<std::size_t>(v - 1)];
            if (row == 0) {
                EXPECT_TRUE(score.isRest(v, c.column)) << "voice " << v;
            } else {
                EXPECT_EQ(score.rowOf(v, c.column), row) << "voice " << v;
            }
        }
        EXPECT_EQ(score.beatText(c.column), QString::fromLatin1(c.beat));
    }
}

TEST_F(ScoreFileTest, RowsBelowTheStaffKeepTheirPositionAndPitch) {
    ScoreDocument doc;
    ASSERT_EQ(loadText(doc, "H\r\n19,4,0,4,0,4,0,4,\r\n"), ScoreLoadResult::Loaded);
    // The position follows the same formula as for rows on the staff: 60 * 19 - 75 = 1065, with no
    // limit at row 18.
    EXPECT_EQ(doc.score().headTop(1, 1), 60 * 19 - 75);
    doc.score().RebuildPitches(1);
    EXPECT_EQ(doc.score().pitch(1, 1), 66 - 4 - 1);
}

TEST_F(ScoreFileTest, AShortFileKeepsTheLengthAndMovesOnlyTheSelection) {
    ScoreDocument doc;
    doc.LineX().setText(QStringLiteral("16"));
    // Four lines put the end of the selection at 5. That is less than the 34 columns present, so
    // none are added and the count box keeps its 16.
    ASSERT_EQ(loadText(doc, "H\r\n1,4,0,4,0,4,0,4,\r\n\r\n\r\n"), ScoreLoadResult::Loaded);
    EXPECT_EQ(doc.score().NoteCount(), 34);
    EXPECT_EQ(doc.Text4().text(), QStringLiteral("5"));
    EXPECT_EQ(doc.LineX().text(), QStringLiteral("16")); // untouched when nothing is added
    EXPECT_EQ(doc.score().rowOf(1, 1), 1);
}

TEST_F(ScoreFileTest, ColumnsPastTheNoteCountAreIgnored) {
    // 1200 column lines: the score would need more than 999 new columns at once, so the X check
    // turns the count into "0"; the selection ends at 999, the most its box holds.
    std::string text = "ORVANTE  SCORE\r\n";
    // With the two blank lines and the header this makes 1203 lines, which ask for 1204 columns.
    // That would be 1170 new ones, above the limit of 999.
    for (int c = 1; c <= 1200; ++c) {
        text += "2,3,0,3,0,3,0,3,\r\n";
    }
    ScoreDocument doc;
    ASSERT_EQ(loadText(doc, text + "\r\n\r\n"), ScoreLoadResult::Loaded);
    EXPECT_EQ(doc.score().NoteCount(), 34);
    EXPECT_EQ(doc.Text4().text(), QStringLiteral("999"));
    EXPECT_EQ(doc.LineX().text(), QStringLiteral("0"));
    // The columns that do exist are still filled from the file although the growth was refused.
    EXPECT_EQ(doc.score().rowOf(1, 34), 2);
}

// The longest score the program can save (999 columns) must survive a load and a second save:
// L + 1 = 1003 would not pass the selection box's check, which would leave a selection of 0 and
// a save of the header alone.
TEST_F(ScoreFileTest, TheLongestSavableScoreSurvivesLoadAndSaveAgain) {
    // The three lengths surround the limit. 995 columns give 998 lines and a selection end of
    // exactly 999, 996 is the first length to go over it, and 999 is the longest that can be
    // saved.
    for (int columns : {995, 996, 999}) {
        SCOPED_TRACE(columns);
        ScoreDocument saved;
        saved.LineX().setText(QString::number(columns - 34));
        // Takes the number of new columns from the box set just above: 999 - 34 = 965 for the
        // longest case.
        AddColumns(saved);
        for (int c = 1; c <= columns; ++c) {
            saved.score().setHeadTop(1 + c % 4, c, PitchGrid::HeadTopOf(1 + c % 18));
        }
        saved.Text4().setText(QStringLiteral("999"));
        const QByteArray file = ScoreFileBytes(BuildScoreLines(saved));

        ScoreDocument loaded;
        ASSERT_EQ(
            loadScoreFromBytes(loaded, file.constData(), static_cast<std::size_t>(file.size())),
            ScoreLoadResult::Loaded);
        EXPECT_EQ(loaded.score().NoteCount(), columns + 4);
        EXPECT_EQ(loaded.Text4().text(), QString::number(std::min(columns + 4, 999)));
        // The last four bytes are the two blank lines. They are left out because the reloaded
        // score is longer, so a second save can have more columns in that place, as with 995,
        // where it writes 999.
        EXPECT_EQ(ScoreFileBytes(BuildScoreLines(loaded)).left(file.size() - 4),
                  file.left(file.size() - 4));
    }
}

// Blanks around the name are ignored, and the ending needs its dot and one case throughout. A
// refused name must return before the document is touched, so the selection stays at 20 and the
// row 5 in the file does not appear.
TEST_F(ScoreFileTest, OnlyLowerOrUpperCaseSngNamesAreLoaded) {
    const std::pair<const char*, bool> names[] = {
        {"a.sng", true},  {"A.SNG", true},  {" a.sng  ", true}, {"a.Sng", false},
        {"a.sNG", false}, {"a.wav", false}, {"sng", false},     {"", false},
    };
    for (auto [name, taken] : names) {
        EXPECT_EQ(isScoreFileName(QString::fromLatin1(name)), taken) << name;
    }
    const QString path = writeFile(QStringLiteral("mixed.Sng"), QByteArrayLiteral("H\r\n5,4,\r\n"));
    ScoreDocument doc;
    doc.Text4().setText(QStringLiteral("20"));
    EXPECT_EQ(LoadScoreFile(doc, path), ScoreLoadResult::NotScoreFileName);
    EXPECT_EQ(doc.Text4().text(), QStringLiteral("20"));
    EXPECT_TRUE(doc.score().isRest(1, 1));
}

// A file that cannot be opened or read must not wipe the score: score, selection and note count
// stay as they were, and the caller learns why.
TEST_F(ScoreFileTest, AFileThatCannotBeReadLeavesEverythingAsItWas) {
    QDir(m_dir.path()).mkdir(QStringLiteral("folder.sng"));
    const QString unreadable = m_dir.filePath(QStringLiteral("mem.sng"));
    // On Linux this file can be opened, but reading from its start fails because nothing is mapped
    // at address 0. That reaches the read failure, which a missing file cannot.
    QFile::link(QStringLiteral("/proc/self/mem"), unreadable);
    // A folder may fail on opening or only on reading, so both results are accepted for it.
    const std::pair<QString, std::vector<ScoreLoadResult>> cases[] = {
        {m_dir.filePath(QStringLiteral("missing.sng")), {ScoreLoadResult::OpenFailed}},
        {m_dir.filePath(QStringLiteral("folder.sng")),
         {ScoreLoadResult::OpenFailed, ScoreLoadResult::ReadFailed}},
        {unreadable, {ScoreLoadResult::ReadFailed}},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path.toStdString());
        ScoreDocument doc;
        Score& score = doc.score();
        doc.LineX().setText(QStringLiteral("6"));
        // Grows the score directly, without the count box, which is why the box is set to 6
        // separately above. The length becomes 34 + 6 = 40.
        score.AddColumns(6);
        score.setHeadTop(2, 7, PitchGrid::HeadTopOf(9));
        score.setBeatText(1, 3, QStringLiteral("2"));
        doc.Text3().setText(QStringLiteral("3"));
        doc.Text4().setText(QStringLiteral("9"));
        // Taken before the load with all 40 columns, so a change to any row or beat value shows in
        // the comparison below.
        const QStringList before = BuildScoreLines(score, 40);

        const ScoreLoadResult result = LoadScoreFile(doc, path);
        EXPECT_NE(std::find(expected.begin(), expected.end(), result), expected.end())
            << static_cast<int>(result);
        EXPECT_EQ(score.NoteCount(), 40);
        EXPECT_EQ(doc.Text3().text(), QStringLiteral("3"));
        EXPECT_EQ(doc.Text4().text(), QStringLiteral("9"));
        EXPECT_EQ(doc.LineX().text(), QStringLiteral("6"));
        EXPECT_EQ(BuildScoreLines(score, 40), before);
        // The saved lines carry only rows and beat values, so this state has to be checked
        // separately.
        EXPECT_EQ(score.beatState(4), BeatState::NeverChanged);
    }
}

} // namespace
