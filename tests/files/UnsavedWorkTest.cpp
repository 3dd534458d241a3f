// The copy of the work in progress: what it keeps comes back whole, and a copy that is damaged in
// any way is refused as a whole.
#include "files/UnsavedWork.h"

#include "editing/ScoreLength.h"
#include "files/ScoreFile.h"
#include "score/NumberRules.h"
#include "score/PitchGrid.h"
#include "score/ScoreDocument.h"

#include <QCryptographicHash>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

using namespace orvante;

namespace {

// A document as a user leaves it: a score longer than the selection, notes in every voice (also
// past the selection's end, which Save leaves out), beats of every kind, and every voice and box
// setting away from its start-up value.
void edit(ScoreDocument& doc) {
    // AddColumns() takes the number of columns to add from LineX: 34 at the start plus 70 gives
    // 104. The box is set to 5 at the end, so what is restored cannot be mistaken for the value
    // used here.
    doc.LineX().setText(QStringLiteral("70"));
    AddColumns(doc);
    Score& score = doc.score();
    // Column 1 gets voice 2 row 2, column 4 voice 1 row 5, column 7 voice 4 row 8 and column 10
    // voice 3 row 11, so all four voices are reached early and the rows run through 1 to 18.
    for (int c = 1; c <= score.NoteCount(); c += 3) {
        score.setHeadTop(1 + c % 4, c, PitchGrid::HeadTopOf(1 + c % 18));
    }
    // The loop stops at column 103, so this is the one note in the last column. A copy that loses
    // its final line shows up here.
    score.setHeadTop(4, score.NoteCount(), PitchGrid::HeadTopOf(18));
    // A fraction, a number of two digits, a blank, and one text in column 90, which lies past the
    // selection's end.
    score.setBeatText(1, 2, QStringLiteral("0.5"));
    score.setBeatText(2, 3, QStringLiteral("12"));
    score.setBeatText(3, 5, QStringLiteral(" "));
    score.setBeatText(4, 90, QStringLiteral("7"));
    doc.Text6().setText(QStringLiteral("99"));
    doc.OctSet(2).setText(QStringLiteral("6"));
    doc.Inst(3).setText(QStringLiteral("80"));
    doc.setVoiceOn(1, false);
    doc.setVoiceOn(4, true);
    doc.Text3().setText(QStringLiteral("2"));
    // The selection ends at column 40 of 104, so a plain Save leaves out columns 41 to 104 while
    // the copy has to keep them.
    doc.Text4().setText(QStringLiteral("40"));
    doc.LineX().setText(QStringLiteral("5"));
}

// Edits the caller's document and captures it. The document stays edited, so a test can compare it
// with what comes back.
UnsavedWork editedWork(ScoreDocument& doc) {
    edit(doc);
    UnsavedWork work = captureUnsavedWork(doc);
    // A fixed time in UTC with milliseconds, so that a copy which drops the fraction or shifts the
    // zone fails the comparison. The damage case for the time also searches for this date as text.
    work.changed = QDateTime(QDate(2024, 5, 14), QTime(10, 31, 2, 250), Qt::UTC);
    // The comma and the quotation marks are there to show that the settings are escaped properly
    // on the way out and read back unchanged.
    work.origin = QStringLiteral("/home/someone/Music/Tune, \"first\".sng");
    work.fileNameBox = QStringLiteral("TUNE.SNG");
    work.chosenShown = QStringLiteral("TUNE.SNG");
    work.chosenReal = QStringLiteral("/home/someone/Music/tune.sng");
    return work;
}

// The bytes Save would write for the document, cut at the end of the selection.
QByteArray saved(const ScoreDocument& doc) {
    return ScoreFileBytes(BuildScoreLines(doc));
}

QStringList boxTexts(const ScoreDocument& d) {
    return {d.Text3().text(), d.Text4().text(),   d.LineX().text(), d.Text6().text(),
            d.Text7().text(), d.NoteMax().text(), d.OctUp1().text()};
}

// What a reader sees of two documents: every column's head rows and beat texts, every box and
// switch.
void expectSameDocument(const ScoreDocument& a, const ScoreDocument& b) {
    // Checked first because the loop below reads both scores with column numbers taken from the
    // first one.
    ASSERT_EQ(a.score().NoteCount(), b.score().NoteCount());
    for (int c = 1; c <= a.score().NoteCount(); ++c) {
        for (int v = 1; v <= Score::kVoices; ++v) {
            ASSERT_EQ(a.score().rowOf(v, c), b.score().rowOf(v, c))
                << "voice " << v << " column " << c;
            ASSERT_EQ(a.score().pitch(v, c), b.score().pitch(v, c))
                << "voice " << v << " column " << c;
        }
        // Beats are compared as numbers, so two texts that read as the same number count as equal
        // even when they are spelled differently.
        ASSERT_EQ(readNumber(a.score().beatText(c)), readNumber(b.score().beatText(c)))
            << "column " << c;
    }
    EXPECT_EQ(boxTexts(a), boxTexts(b));
    for (int v = 1; v <= Score::kVoices; ++v) {
        EXPECT_EQ(a.OctSet(v).text(), b.OctSet(v).text());
        EXPECT_EQ(a.Oct(v).text(), b.Oct(v).text());
        EXPECT_EQ(a.Inst(v).text(), b.Inst(v).text());
        EXPECT_EQ(a.voiceOn(v), b.voiceOn(v));
        EXPECT_EQ(a.score().octaveBase(v), b.score().octaveBase(v));
    }
}

TEST(UnsavedWorkTest, ARestoredCopyIsTheDocumentAsItWasAndSavesTheSameBytes) {
    ScoreDocument before;
    const UnsavedWork work = editedWork(before);
    // Restoring works the pitches out anew, so the original needs the same step before the two can
    // be compared pitch by pitch. It comes after the capture and is not part of the copy.
    for (int v = 1; v <= Score::kVoices; ++v) {
        before.score().RebuildPitches(v); // as Play and the restore do
    }

    const std::optional<UnsavedWork> read = decodeUnsavedWork(encodeUnsavedWork(work));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->changed, work.changed);
    EXPECT_EQ(read->origin, work.origin);
    EXPECT_EQ(read->fileNameBox, work.fileNameBox);
    EXPECT_EQ(read->chosenShown, work.chosenShown);
    EXPECT_EQ(read->chosenReal, work.chosenReal);

    // A new document still has its start-up values, so a setting that the restore forgets stays
    // different from the edited one.
    ScoreDocument after;
    restoreUnsavedWork(after, *read);
    expectSameDocument(before, after);
    EXPECT_EQ(saved(after).toStdString(), saved(before).toStdString());
    // Also the columns past the selection's end come back.
    after.Text4().setText(QString::number(after.score().NoteCount()));
    before.Text4().setText(QString::number(before.score().NoteCount()));
    EXPECT_EQ(saved(after).toStdString(), saved(before).toStdString());
}

TEST(UnsavedWorkTest, RestoringSendsTheInstrumentsAndShowsTheNoteCount) {
    ScoreDocument before;
    const UnsavedWork work = editedWork(before);
    ScoreDocument after;
    // The captured work goes straight in without being encoded, so a failure here points at the
    // restore and not at the file format.
    restoreUnsavedWork(after, work);
    // 34 columns at the start and the 70 that edit() adds make 104.
    EXPECT_EQ(after.NoteMax().text(), QString::number(34 + 70));
    EXPECT_EQ(after.instrumentLabel(3), before.instrumentLabel(3));
}

// The copy's bytes with the checksum made to fit whatever is before it: damage that a checksum
// would not catch, as a writer of another version could leave.
QByteArray rehashed(const QByteArray& bytes) {
    // The checksum line is 73 bytes long: 8 for "SHA-256 " with its space, 64 hexadecimal digits
    // and the line feed. What is left is the content the checksum is taken over.
    const QByteArray content = bytes.left(bytes.size() - 73);
    return content + "SHA-256 " +
           QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex() + '\n';
}

// Replaces each occurrence and then fits the checksum, so the decoder has to notice the change
// itself. If the text searched for is absent, the copy stays good, decoding succeeds and the test
// fails, so a case cannot pass by missing its target.
QByteArray replaced(QByteArray bytes, const char* from, const char* to) {
    return rehashed(bytes.replace(from, to));
}

// One way to damage a good copy. The name also becomes part of the test's name, so it may hold
// only letters, digits and underscores.
struct DamageCase {
    const char* name;
    std::function<QByteArray(const QByteArray&)> damage;
    const char* because; // a part of the reason given
};

// GoogleTest finds this by argument type when it prints a parameter. Without it a failure would
// show the raw bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class UnsavedWorkDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(UnsavedWorkDamageTest, IsRefusedWithAReason) {
    ScoreDocument doc;
    const QByteArray good = encodeUnsavedWork(editedWork(doc));
    // Shows that the undamaged copy is accepted, so the refusal below can only come from the
    // damage.
    ASSERT_TRUE(decodeUnsavedWork(good).has_value());
    QString error;
    const std::optional<UnsavedWork> read = decodeUnsavedWork(GetParam().damage(good), &error);
    EXPECT_FALSE(read.has_value());
    // The reason is checked as well as the refusal, since a copy refused for some other cause
    // would hide that the intended check is missing.
    EXPECT_TRUE(error.contains(QLatin1String(GetParam().because))) << error.toStdString();
}

// The cases go roughly in the order of the file: length, checksum, format line, settings, columns.
// The cut copies must be called cut short although their checksum cannot fit either, so the length
// has to be judged before the checksum.
INSTANTIATE_TEST_SUITE_P(
    Damages, UnsavedWorkDamageTest,
    ::testing::Values(
        DamageCase{"Empty", [](const QByteArray&) { return QByteArray(); }, "cut short"},
        DamageCase{"CutInTheFormatLine", [](const QByteArray& b) { return b.left(10); },
                   "cut short"},
        DamageCase{"CutInTheSettings", [](const QByteArray& b) { return b.left(200); },
                   "cut short"},
        DamageCase{"CutInTheScore", [](const QByteArray& b) { return b.left(b.size() - 200); },
                   "cut short"},
        DamageCase{"CutInTheChecksum", [](const QByteArray& b) { return b.left(b.size() - 10); },
                   "cut short"},
        DamageCase{"AScoreByteFlipped",
                   [](const QByteArray& b) {
                       QByteArray d = b;
                       // The last 73 bytes are the checksum line, so the byte 100 from the end
                       // lies 27 bytes before it, inside the score. Inverting all its bits makes
                       // sure that it changes.
                       d[d.size() - 100] = static_cast<char>(~d[d.size() - 100]);
                       return d;
                   },
                   "checksum"},
        DamageCase{"ASettingByteFlipped",
                   [](const QByteArray& b) {
                       QByteArray d = b;
                       // The format line takes 23 bytes with its line feed, so byte 40 is in the
                       // settings. Only its lowest bit changes, the smallest damage there can be.
                       d[40] = static_cast<char>(d[40] ^ 0x01);
                       return d;
                   },
                   "checksum"},
        DamageCase{"AChecksumDigitChanged",
                   [](const QByteArray& b) {
                       QByteArray d = b;
                       // The last byte is the line feed, so this is the final digit of the
                       // checksum. A 0 becomes 1 and anything else becomes 0, so the digit differs
                       // whatever it was.
                       d[d.size() - 2] = d[d.size() - 2] == '0' ? '1' : '0';
                       return d;
                   },
                   "checksum"},
        DamageCase{"NotACopy",
                   [](const QByteArray&) { return QByteArray("ORVANTE  SCORE\r\n0,4,\r\n"); },
                   "not a copy"},
        DamageCase{"AnotherVersion",
                   [](const QByteArray& b) {
                       QByteArray d = b;
                       // The checksum is not made to fit here, yet the reason must name the
                       // format. The format line therefore has to be judged before the checksum,
                       // or a copy in another format would pass for a damaged one.
                       return d.replace("ORVANTE UNSAVED WORK 1\n", "ORVANTE UNSAVED WORK 2\n");
                   },
                   "another format"},
        DamageCase{"SettingsNoJson", [](const QByteArray& b) { return replaced(b, "{\"", "{{"); },
                   "settings"},
        DamageCase{"ASettingMissing",
                   [](const QByteArray& b) { return replaced(b, "\"Text6\"", "\"Text9\""); },
                   "Text6"},
        DamageCase{
            "ASettingOfTheWrongKind",
            [](const QByteArray& b) { return replaced(b, "\"voiceOn\":[false", "\"voiceOn\":[0"); },
            "voiceOn"},
        DamageCase{
            "AVoiceMissing",
            [](const QByteArray& b) { return replaced(b, "\"Inst\":[\"42\",", "\"Inst\":["); },
            "Inst"},
        DamageCase{"NoTime",
                   [](const QByteArray& b) { return replaced(b, "2024-05-14T", "yesterday "); },
                   "time"},
        DamageCase{"MoreColumnsThanNamed",
                   [](const QByteArray& b) { return rehashed(b + "0,4,0,4,0,4,0,4,\r\n"); },
                   "columns"},
        DamageCase{"FewerColumnsThanNamed",
                   [](const QByteArray& b) {
                       // The score really has 104 columns, so the settings promise one more than
                       // follows.
                       return replaced(b, "\"noteCount\":104", "\"noteCount\":105");
                   },
                   "columns"},
        DamageCase{"ShorterThanAnyScore",
                   [](const QByteArray& b) {
                       // A count below zero must be refused like any other wrong count, before
                       // anything is sized or looped by it.
                       return replaced(b, "\"noteCount\":104", "\"noteCount\":-3");
                   },
                   "columns"},
        DamageCase{"ScoreWithoutItsHeader",
                   [](const QByteArray& b) {
                       // The changed header keeps its length, so nothing but the header itself can
                       // give the damage away.
                       return replaced(b, "ORVANTE  SCORE\r\n", "ORVANTE  SCORX\r\n");
                   },
                   "columns"}),
    [](const ::testing::TestParamInfo<DamageCase>& each) { return std::string(each.param.name); });

} // namespace
