/*
 * Tests the document that joins the text boxes, the voice settings and a Score through box
 * handlers. Writing a box first settles its text through a check and then passes the effect on: an
 * octave setting fills the base box, which rebuilds that voice's pitches; an instrument box
 * selects a program and updates a label; the beat reset box writes beats into the score. The tests
 * write to the boxes as typing would and watch the outcome through getters, signal spies and a
 * recording sink.
 */
#include "score/ScoreDocument.h"

#include "score/PitchGrid.h"
#include "score/ProgramChangeSink.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

using namespace orvante;

namespace {

// Keeps the selections in call order, repeats included, because a replaced instrument text is
// expected to send its program twice.
struct RecordingProgramSink : ProgramChangeSink {
    std::vector<std::tuple<int, int, int>> calls;
    void selectProgram(int channel, int bank, int program) override {
        calls.emplace_back(channel, bank, program);
    }
};

// The position in the list is the program number, counted from 0, so a list of 128 has names for 0
// to 127 and none for 130.
QStringList programNames(int count) {
    QStringList names;
    for (int p = 0; p < count; ++p) {
        names << QStringLiteral("Program %1").arg(p);
    }
    return names;
}

TEST(ScoreDocument, StartsWithTheWindowsInitialTexts) {
    ScoreDocument doc;
    EXPECT_EQ(doc.Text3().text(), QStringLiteral("0"));
    EXPECT_EQ(doc.Text4().text(), QStringLiteral("36"));
    EXPECT_EQ(doc.LineX().text(), QStringLiteral("0"));
    EXPECT_EQ(doc.Text6().text(), QStringLiteral("150"));
    EXPECT_EQ(doc.Text7().text(), QStringLiteral("4"));
    EXPECT_EQ(doc.NoteMax().text(), QStringLiteral("34"));
    EXPECT_EQ(doc.OctUp1().text(), QStringLiteral("0"));
    const char* settings[] = {"4", "3", "4", "3"};
    const char* bases[] = {"66", "54", "66", "54"};
    // Voices count from 1 while the arrays count from 0, hence v - 1. The bases are the presets of
    // the settings: "4" gives 66 and "3" gives 54.
    for (int v = 1; v <= 4; ++v) {
        EXPECT_EQ(doc.OctSet(v).text(), QString::fromLatin1(settings[v - 1]));
        EXPECT_EQ(doc.Oct(v).text(), QString::fromLatin1(bases[v - 1]));
        EXPECT_EQ(doc.Inst(v).text(), QStringLiteral("42"));
        EXPECT_EQ(doc.instrumentLabel(v), QStringLiteral("Cello"));
        EXPECT_EQ(doc.voiceOn(v), v == 1);
    }
}

TEST(ScoreDocument, SelectionAndXBoxesApplyTheColumnCheck) {
    ScoreDocument doc;
    for (BoxText* box : {&doc.Text3(), &doc.Text4(), &doc.LineX()}) {
        for (auto [typed, result] :
             {std::pair{"-5", "0"}, {"abc", "0"}, {"1e3", "0"}, {"", "0"}, {"12", "12"}}) {
            box->setText(QString::fromLatin1(typed));
            EXPECT_EQ(box->text(), QString::fromLatin1(result)) << typed;
        }
    }
    doc.Text3().setText(QStringLiteral("2.5"));
    doc.Text4().setText(QStringLiteral("3.5"));
    doc.LineX().setText(QStringLiteral("0.5"));
    // Halves go to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4. The column from the X
    // box is rounded the same way, while xValue keeps the fraction.
    EXPECT_EQ(doc.selectionFirst(), 2);
    EXPECT_EQ(doc.selectionLast(), 4);
    EXPECT_EQ(doc.xColumn(), 0);
    EXPECT_DOUBLE_EQ(doc.xValue(), 0.5);
}

TEST(ScoreDocument, TempoBoxKeepsItsRange) {
    ScoreDocument doc;
    // A negative tempo goes to the lower bound 0, but empty or unreadable text goes to 125,
    // although it also reads as the number 0.
    for (auto [typed, result] :
         {std::pair{"600", "125"}, {"-5", "0"}, {"", "125"}, {"abc", "125"}, {"499", "499"}}) {
        doc.Text6().setText(QString::fromLatin1(typed));
        EXPECT_EQ(doc.Text6().text(), QString::fromLatin1(result)) << typed;
    }
}

TEST(ScoreDocument, OctaveSettingChoosesTheBaseAndRebuildsTheVoice) {
    ScoreDocument doc;
    Score& score = doc.score();
    for (int c = 1; c <= 10; ++c) {
        // The column number doubles as the row, giving ten different pitches. Writing heads leaves
        // the pitch entries at 0, which is why the rebuild below has to come before anything is
        // read.
        score.setHeadTop(2, c, PitchGrid::HeadTopOf(c));
    }
    score.RebuildPitches(2);
    const int before = score.pitch(2, 4);
    EXPECT_EQ(before, PitchGrid::PitchOf(4, 54));

    doc.OctSet(2).setText(QStringLiteral("4"));
    EXPECT_EQ(doc.Oct(2).text(), QStringLiteral("66"));
    for (int c = 1; c <= 10; ++c) {
        // The base rises from 54 to 66, so each note moves up by 12; column 4, for instance, goes
        // from 14 - 4 + 54 = 64 to 76.
        EXPECT_EQ(score.pitch(2, c), PitchGrid::PitchOf(c, 54) + 12);
    }
    EXPECT_EQ(score.pitch(2, 11), 0); // rests stay 0

    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"7", "6", "90"}, {"0", "1", "30"}, {"x", "1", "30"}, {"", "1", "30"}, {"5", "5", "78"},
    };
    // One box serves all the rows in turn. After "0" has settled at "1", typing "x" or nothing
    // passes through a rejected text and comes back to "1", and both the base box and the score
    // must still agree on 30.
    for (auto [typed, setting, base] : cases) {
        doc.OctSet(1).setText(QString::fromLatin1(typed));
        EXPECT_EQ(doc.OctSet(1).text(), QString::fromLatin1(setting)) << typed;
        EXPECT_EQ(doc.Oct(1).text(), QString::fromLatin1(base)) << typed;
        EXPECT_EQ(score.octaveBase(1), QString::fromLatin1(base).toInt());
    }
}

TEST(ScoreDocument, SettingTheSameOctaveBaseDoesNotRebuild) {
    ScoreDocument doc;
    Score& score = doc.score();
    score.setHeadTop(1, 3, PitchGrid::HeadTopOf(5)); // stale: the entry is still 0
    doc.OctSet(1).setText(QStringLiteral("4"));      // same text: nothing runs
    EXPECT_EQ(score.pitch(1, 3), 0);
    // The base box already holds 66, so this write is no change either, and the stale entry stays
    // 0 as evidence that no rebuild ran.
    doc.Oct(1).setText(QStringLiteral("66"));
    EXPECT_EQ(score.pitch(1, 3), 0);
    doc.OctSet(1).setText(QStringLiteral("5"));
    // A different setting changes the base to 78, and the rebuild finally picks up the head: 14 -
    // 5 + 78 = 87.
    EXPECT_EQ(score.pitch(1, 3), PitchGrid::PitchOf(5, 78));
}

TEST(ScoreDocument, InstrumentBoxSendsItsProgramAndShowsTheName) {
    ScoreDocument doc;
    RecordingProgramSink sink;
    doc.setProgramChangeSink(&sink);
    doc.setInstrumentNames(programNames(128));
    QSignalSpy labels(&doc, &ScoreDocument::instrumentLabelChanged);

    // Typing "19" over the selected text: "1" first, then "19".
    doc.Inst(2).setText(QStringLiteral("1"));
    doc.Inst(2).setText(QStringLiteral("19"));
    using Call = std::tuple<int, int, int>;
    // Sending happens on every change of text, so the half-typed "1" selects a program of its own.
    // The channel is the voice number and the bank is 0.
    EXPECT_EQ(sink.calls, (std::vector<Call>{{2, 0, 1}, {2, 0, 19}}));
    EXPECT_EQ(doc.instrumentLabel(2), QStringLiteral("Program 19"));
    EXPECT_EQ(labels.count(), 2);

    // "200" is replaced by "130": the inner run sends 130, then the interrupted run sends it again.
    sink.calls.clear();
    doc.Inst(3).setText(QStringLiteral("200"));
    EXPECT_EQ(doc.Inst(3).text(), QStringLiteral("130"));
    EXPECT_EQ(sink.calls, (std::vector<Call>{{3, 0, 130}, {3, 0, 130}}));
    // No name for 130: the label keeps its caption.
    EXPECT_EQ(doc.instrumentLabel(3), QStringLiteral("Cello"));

    const std::tuple<const char*, const char*, int> cases[] = {
        {"a", "130", 130},   {"-1", "0", 0},       {"128", "128", 128},
        {"129", "129", 129}, {"64.5", "64.5", 64},
    };
    for (auto [typed, text, program] : cases) {
        sink.calls.clear();
        doc.Inst(4).setText(QString::fromLatin1(typed));
        EXPECT_EQ(doc.Inst(4).text(), QString::fromLatin1(text)) << typed;
        ASSERT_FALSE(sink.calls.empty()) << typed;
        // The last call is the one compared, because a replaced text sends more than once. The
        // text "64.5" is accepted as typed but sends 64, the even neighbour.
        EXPECT_EQ(sink.calls.back(), (Call{4, 0, program})) << typed;
    }
    // Emptying the box: "" then "130" (the program only from the corrected runs).
    sink.calls.clear();
    doc.Inst(1).setText(QString());
    EXPECT_EQ(doc.Inst(1).text(), QStringLiteral("130"));
    EXPECT_EQ(sink.calls, (std::vector<Call>{{1, 0, 130}, {1, 0, 130}}));
}

TEST(ScoreDocument, InstrumentBoxWithoutSinkOrNamesStillChecks) {
    ScoreDocument doc;
    doc.Inst(1).setText(QStringLiteral("7"));
    EXPECT_EQ(doc.instrumentLabel(1), QStringLiteral("Cello"));
    doc.setInstrumentNames(programNames(10));
    // The refresh looks up the text the box already holds, so names that arrive late can reach the
    // label without the text being written again.
    doc.refreshInstrumentLabel(1);
    EXPECT_EQ(doc.instrumentLabel(1), QStringLiteral("Program 7"));
}

TEST(ScoreDocument, BeatResetWritesColumnsOneToTheLastOfTheSelection) {
    ScoreDocument doc;
    Score& score = doc.score();
    // Last column 36 on 34 columns: columns 1..34 change, the rest do not exist.
    doc.Text7().setText(QStringLiteral("2"));
    for (int c = 1; c <= 34; ++c) {
        EXPECT_EQ(score.beatText(c), QStringLiteral("2"));
        EXPECT_EQ(score.beatState(c), BeatState::Changed);
    }
    // The first column plays no part.
    doc.Text3().setText(QStringLiteral("20"));
    doc.Text4().setText(QStringLiteral("10"));
    doc.Text7().setText(QString());
    EXPECT_EQ(doc.Text7().text(), QStringLiteral("1"));
    for (int c = 1; c <= 34; ++c) {
        // Emptying the box settles it at "1". With the last column at 10, columns 1 to 10 take
        // that value even though the selection starts at 20, and the later ones keep the earlier
        // "2".
        EXPECT_EQ(score.beatText(c), c <= 10 ? QStringLiteral("1") : QStringLiteral("2")) << c;
    }
    doc.Text7().setText(QStringLiteral("100"));
    EXPECT_EQ(doc.Text7().text(), QStringLiteral("1"));

    // A last column of 0 leaves the range from 1 empty, so the accepted "7" stays in the box while
    // no beat is written and no signal is sent.
    doc.Text4().setText(QStringLiteral("0"));
    QSignalSpy beats(&score, &Score::beatsChanged);
    doc.Text7().setText(QStringLiteral("7"));
    EXPECT_EQ(beats.count(), 0);
    EXPECT_EQ(score.beatText(1), QStringLiteral("1"));
}

TEST(ScoreDocument, VoiceOnOffBoxesAreStoredSettings) {
    ScoreDocument doc;
    QSignalSpy changes(&doc, &ScoreDocument::voiceOnChanged);
    doc.setVoiceOn(1, false);
    doc.setVoiceOn(3, true);
    doc.setVoiceOn(3, true);
    doc.setVoiceOn(9, true);
    EXPECT_FALSE(doc.voiceOn(1));
    EXPECT_TRUE(doc.voiceOn(3));
    // Two of the four calls change something: voice 3 is already on when it is set again, and 9 is
    // not a voice.
    EXPECT_EQ(changes.count(), 2);
}

} // namespace
