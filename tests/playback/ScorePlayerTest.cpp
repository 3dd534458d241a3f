/*
 * Runs scores through the player and its commands and checks the MIDI messages, tick times and
 * view state that result. Most tests place heads with setNote, set the text boxes, call
 * StartPlayback, and then drive a virtual clock that runs ticks in simulated time. Each tick
 * starts one column: it sends the voices' notes and arms the next tick from the tempo and beat it
 * reads at that moment. Expected times therefore follow from column lengths alone, and a change
 * made between ticks shows one column later. The last test checks the length formula by itself.
 */
#include "PlaybackFixture.h"
#include "editing/ScoreLength.h"
#include "files/ScoreFile.h"
#include "playback/ColumnTiming.h"

#include <gtest/gtest.h>

namespace orvante::test {
namespace {

constexpr double kFirst = 150.0;  // one base tempo after Play
constexpr double kColumn = 602.0; // 150 x (4 + 0.01), halves to even

// Gives the start of a column in ms after Play: column 1 at 150, column 3 at 1354, column 35 at
// 20618. It holds only while tempo 150 and beat 4 apply to every earlier column and no look-ahead
// is set; tests that change these add their own offsets.
double tickTime(int column) {
    return kFirst + (column - 1) * kColumn;
}

// Pitch of voice 1 (octave base 66) on a row.
int voice1Pitch(int row) {
    // Rows count downwards, so a larger row gives a lower pitch: row 5 gives 75 and row 9 gives
    // 71.
    return 14 - row + 66;
}

using ScorePlayerTest = PlaybackFixture;

// The default score has 34 columns. The tick for column 35 finds no column, so it only sends the
// silence and stops the timer, yet the counter and the play position have already moved to 35.
TEST_F(ScorePlayerTest, DefaultScorePlaysColumns1To34AndStopsAtTheTickFor35) {
    for (int c = 1; c <= 34; ++c) {
        // Rows cycle through 1 to 18, so neighbouring columns differ in pitch and a skipped or
        // doubled column would show in the comparison below.
        setNote(1, c, 1 + c % 18);
    }
    commands.StartPlayback();
    runToEnd();

    EXPECT_FALSE(player.timerEnabled());
    EXPECT_EQ(view.noteCounter, "35");
    EXPECT_EQ(player.playPosition(), 35);
    const auto ons = noteOns(1);
    ASSERT_EQ(ons.size(), 34u);
    for (int c = 1; c <= 34; ++c) {
        EXPECT_EQ(ons[static_cast<std::size_t>(c - 1)].first, voice1Pitch(1 + c % 18)) << c;
        EXPECT_DOUBLE_EQ(ons[static_cast<std::size_t>(c - 1)].second, tickTime(c)) << c;
    }
    const auto all = sent();
    // The closing silence is a block of 32 messages, so it starts 32 before the end of the
    // recording.
    ASSERT_TRUE(isAllSoundOffAt(all, all.size() - 32));
    EXPECT_DOUBLE_EQ(all.back().atMs.value(), tickTime(35)); // column 35 sounds nothing
    EXPECT_TRUE(view.redIndexes().isEmpty());
}

// Each case builds its own document, port, clock and player, so neither the last note nor the play
// position leaks from one selection into the next.
TEST_F(ScorePlayerTest, SelectionEndsAtItsLastColumnFirstColumnAndZero) {
    struct Case {
        const char* first;
        const char* last;
        int firstColumnPlayed;
        int lastColumnPlayed;
    };
    // The first box holds the column before the one that starts: "5" starts at column 6. A last
    // column of 36 lies beyond the score, so playback ends after 34. With "0" and "0" column 1
    // still sounds, because the end of the selection is noticed only in the tick that plays a
    // column.
    const Case cases[] = {{"0", "10", 1, 10}, {"5", "36", 6, 34}, {"0", "0", 1, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.first) + ".." + k.last);
        ScoreDocument doc;
        RecordingMidiPort p;
        p.setClockFrame(0);
        MidiOut out(p, nullptr);
        out.OpenMidiOut(MidiOut::MIDI_MAPPER);
        RecordingPlaybackView v;
        VirtualTickClock c;
        ScorePlayer pl(doc, out, v, c);
        FakeMediaControl mc;
        MediaSources ms(mc, nullptr);
        PlaybackCommands cmd(doc, out, pl, v, ms);
        for (int col = 1; col <= 34; ++col) {
            // The top of a head on row r is 60 x r - 75, so row 1 sits at -15 and row 2 at 45.
            doc.score().setHeadTop(1, col, 60 * (1 + col % 18) - 75);
        }
        doc.Text3().setText(QString::fromLatin1(k.first));
        doc.Text4().setText(QString::fromLatin1(k.last));
        cmd.StartPlayback();
        c.runUntilIdle(1000);

        std::vector<int> notes;
        std::vector<std::size_t> onIndex;
        for (int i = 0; i < p.messages.size(); ++i) {
            const quint32 m = p.messages[i].packed;
            // A note-on with velocity 0 is how the player turns a note off, so only a velocity
            // above 0 counts as a struck note.
            if ((m & 0xFF) == 0x91 && ((m >> 16) & 0xFF) > 0) {
                notes.push_back(static_cast<int>((m >> 8) & 0xFF));
                onIndex.push_back(static_cast<std::size_t>(i));
            }
        }
        const int count = k.lastColumnPlayed - k.firstColumnPlayed + 1;
        ASSERT_EQ(notes.size(), static_cast<std::size_t>(count));
        EXPECT_EQ(notes.front(), voice1Pitch(1 + k.firstColumnPlayed % 18));
        EXPECT_EQ(notes.back(), voice1Pitch(1 + k.lastColumnPlayed % 18));
        // Only a selection that ends inside the score silences its last note in the same tick. The
        // case that reaches column 34 needs one more tick, as in the default score.
        if (k.lastColumnPlayed < 34) {
            // The last column's note is silenced in the tick that sent it, at the same time.
            const auto lastOn = p.messages[static_cast<qsizetype>(onIndex.back())];
            const auto silence = p.messages.back();
            EXPECT_EQ(lastOn.atFrame, silence.atFrame);
            // The last note-on at index i is followed by exactly 32 silence messages, which makes
            // i + 33 in total: nothing comes between them or after them.
            EXPECT_EQ(p.messages.size(), static_cast<qsizetype>(onIndex.back()) + 33);
            EXPECT_EQ(v.noteCounter, QString::number(k.lastColumnPlayed));
        }
        EXPECT_FALSE(pl.timerEnabled());
        EXPECT_TRUE(v.redIndexes().isEmpty());
    }
}

// In each tick a voice first turns off its last struck note, then sends the new one. A rest sends
// an off for note 0 instead and leaves the last note as it was, so the same off is repeated until
// another note is struck.
TEST_F(ScorePlayerTest, EachVoiceSendsOffThenOnAndRestsSendAnOffForNoteZero) {
    document.setVoiceOn(2, true);
    setNote(1, 1, 5);
    setNote(1, 2, 5); // the same pitch again: struck anew
    // column 3 of voice 1 rests
    setNote(1, 4, 7);
    setNote(2, 1, 3);
    document.Text4().setText("4");
    commands.StartPlayback();
    runToEnd();

    const int p1 = voice1Pitch(5);
    const int p4 = voice1Pitch(7);
    const int q1 = 14 - 3 + 54; // voice 2, octave base 54
    std::vector<std::tuple<int, int, int>> notes;
    for (const Sent& s : sent()) {
        if ((s.status & 0xF0) == 0x90) {
            notes.emplace_back(s.status & 0x0F, s.data1, s.data2);
        }
    }
    // Here p1 is 75, p4 is 73 and q1 is 65. Voices are sent in order within a tick, so each row
    // holds two messages of voice 1 and then two of voice 2.
    const std::vector<std::tuple<int, int, int>> expected{
        {1, 0, 0},  {1, p1, 127}, {2, 0, 0},  {2, q1, 127}, // column 1 (lastNote starts at 0)
        {1, p1, 0}, {1, p1, 127}, {2, q1, 0}, {2, 0, 0},    // column 2: struck again; rest
        {1, p1, 0}, {1, 0, 0},    {2, q1, 0}, {2, 0, 0},    // column 3: rests keep lastNote
        {1, p1, 0}, {1, p4, 127}, {2, q1, 0}, {2, 0, 0},    // column 4
    };
    EXPECT_EQ(notes, expected);
    EXPECT_EQ(player.lastNote(1), p4);
    EXPECT_EQ(player.lastNote(2), q1);
}

// A score file can put a head far below the staff (row 100: pitch 14 - 100 + 66 = -20) between
// two ordinary notes; that column rests, and the note off for its pitch has no note to turn off.
TEST_F(ScorePlayerTest, RowFarBelowTheStaffRestsAndEveryMessageKeepsItsBytesInRange) {
    const char file[] = "ORVANTE  SCORE\r\n8,4,0,4,0,4,0,4,\r\n100,4,0,4,0,4,0,4,\r\n"
                        "11,4,0,4,0,4,0,4,\r\n\r\n\r\n";
    // The size leaves out the terminating zero that the string literal adds, as it is not part of
    // the file's bytes.
    ASSERT_EQ(loadScoreFromBytes(document, file, sizeof file - 1), ScoreLoadResult::Loaded);
    document.Text4().setText("3");
    commands.StartPlayback();
    runToEnd();

    ASSERT_FALSE(port.messages.isEmpty());
    for (const quint32 packed : port.packed()) {
        EXPECT_GE(packed & 0xFF, 0x80u) << std::hex << packed;
        // The mask covers the top bit of both data bytes and the whole unused fourth byte. Pitch
        // -20 cut to a byte would be 0xEC, whose top bit is set, so it would be caught here.
        EXPECT_EQ(packed & 0xFF808000u, 0u) << std::hex << packed; // data bytes 0..127, no more
    }
    std::vector<std::string> voice1;
    for (const std::string& m : describeMessages(port)) {
        if (m.rfind("on 1 ", 0) == 0) {
            voice1.push_back(m);
        }
    }
    // Column 3 turns off 72 again, which shows that the unplayable pitch did not replace the last
    // note.
    const std::vector<std::string> expected{
        "on 1 0 0",  "on 1 72 127", // column 1
        "on 1 72 0",                // column 2: the last note off, and nothing for pitch -20
        "on 1 72 0", "on 1 69 127", // column 3
    };
    EXPECT_EQ(voice1, expected);
}

TEST_F(ScorePlayerTest, LastNoteCarriesOverToTheNextPlayback) {
    setNote(1, 1, 4);
    setNote(1, 2, 9);
    document.Text4().setText("2");
    commands.StartPlayback();
    runToEnd();
    clearSent();
    commands.StartPlayback();
    clock.advanceBy(kFirst);
    const auto s = sent();
    // Program changes (8 messages), then the first tick: note off for the last note played.
    ASSERT_GE(s.size(), 10u);
    // The first eight messages are two for each of the four voices. The ninth turns off 71, the
    // pitch of row 9 from the first playback, so Play must not reset the last note.
    EXPECT_EQ(s[8].status, 0x91);
    EXPECT_EQ(s[8].data1, voice1Pitch(9));
    EXPECT_EQ(s[8].data2, 0);
}

TEST_F(ScorePlayerTest, VoiceUncheckedMidPlaybackKeepsItsNoteUntilTheEnd) {
    document.setVoiceOn(2, true);
    for (int c = 1; c <= 6; ++c) {
        setNote(2, c, 2 + c);
    }
    document.Text4().setText("6");
    commands.StartPlayback();
    clock.advanceTo(tickTime(3) + 1);
    document.setVoiceOn(2, false);
    const std::size_t before = sent().size();
    runToEnd();
    const auto s = sent();
    // The bound leaves out the final 32 messages, since the closing silence addresses channel 2 as
    // well.
    for (std::size_t i = before; i + 32 < s.size(); ++i) {
        EXPECT_NE(s[i].status & 0x0F, 2) << "voice 2 sent something after it was unchecked";
    }
    EXPECT_TRUE(isAllSoundOffAt(s, s.size() - 32));
    // Column 3 put voice 2 on row 5, pitch 63. An unchecked voice is skipped entirely, so this
    // value stays although columns 4 to 6 also have heads.
    EXPECT_EQ(player.lastNote(2), 14 - 5 + 54);
}

TEST_F(ScorePlayerTest, PlayPreparesLockProgramsPitchesTempoAndX) {
    document.Text6().setText("20");
    document.Inst(2).setText("7.5");
    document.Inst(3).setText("0");
    setNote(1, 1, 3);
    // The head moved without a pitch rebuild: Play rebuilds before playing.
    EXPECT_EQ(document.score().pitch(1, 1), 0);
    commands.StartPlayback();

    EXPECT_EQ(document.Text6().text(), "30");
    EXPECT_EQ(document.LineX().text(), "34");
    EXPECT_EQ(view.locks, 1);
    EXPECT_EQ(document.score().pitch(1, 1), voice1Pitch(3));
    EXPECT_EQ(view.noteCounter, "0");
    // Each voice gets a bank select of 0 and then a program change on the channel with its own
    // number. Instrument text "7.5" arrives as program 8. Unchecked voices are prepared too, so
    // one that is switched on during playback already has its instrument.
    const std::vector<quint32> programs{0x0000B1, 0x2AC1, 0x0000B2, 0x08C2,
                                        0x0000B3, 0x00C3, 0x0000B4, 0x2AC4};
    const QList<quint32> packed = port.packed();
    EXPECT_EQ(std::vector<quint32>(packed.begin(), packed.end()), programs);
    EXPECT_EQ(clock.dueMs(), 30.0);    // first tick one (floored) base tempo after Play
    clock.advanceTo(30.0 + 120.0 + 1); // 30 x 4.01 = 120.3 -> 120
    EXPECT_EQ(view.noteCounter, "2");

    document.Text6().setText("0");
    commands.StartPlayback();
    EXPECT_EQ(document.Text6().text(), "30");
}

// Voice 1 decides whether playback starts at all: the lock and the eight program messages still
// happen, but no tick is armed even though the other three voices have notes.
TEST_F(ScorePlayerTest, VoiceOneUncheckedLocksAndSendsProgramsButPlaysNothing) {
    document.setVoiceOn(1, false);
    for (int v = 2; v <= 4; ++v) {
        document.setVoiceOn(v, true);
        setNote(v, 1, 4);
    }
    commands.StartPlayback();
    clock.advanceBy(60000);
    EXPECT_EQ(view.locks, 1);
    EXPECT_EQ(port.messages.size(), 8);
    EXPECT_FALSE(player.timerEnabled());
    EXPECT_EQ(view.noteCounter, "0");
}

TEST_F(ScorePlayerTest, PlayTwiceRestartsFromTheFirstColumnAndClearsTheMark) {
    for (int c = 1; c <= 10; ++c) {
        setNote(1, c, c);
    }
    commands.StartPlayback();
    clock.advanceTo(tickTime(3) + 10);
    EXPECT_EQ(view.redIndexes(), QList<int>{2}); // Num(2) names column 3
    // Play is pressed again at 1364 ms, while the tick for column 4 is still pending for 1956. The
    // restart must replace that tick with one at 1514.
    const double restart = clock.nowMs();
    clearSent();
    commands.StartPlayback();
    EXPECT_TRUE(view.redIndexes().isEmpty());
    EXPECT_EQ(view.noteCounter, "0");
    clock.advanceTo(restart + kFirst);
    const auto ons = noteOns(1);
    ASSERT_EQ(ons.size(), 1u);
    EXPECT_EQ(ons[0].first, voice1Pitch(1));
    EXPECT_DOUBLE_EQ(ons[0].second, kFirst); // times count from the latest Play
}

// A tick fixes the length of its column when it starts. Changes made at 151 ms leave the tick for
// column 2 at 752; the ticks after it come at 1153 and 1254.
TEST_F(ScorePlayerTest, TempoAndBeatChangesTakeEffectAtTheNextTick) {
    for (int c = 1; c <= 6; ++c) {
        setNote(1, c, c);
    }
    commands.StartPlayback();
    clock.advanceTo(tickTime(1) + 1);
    document.Text6().setText("100");         // column 2 lasts 100 x 4.01 = 401
    document.score().setBeatText(1, 3, "1"); // column 3 lasts 100 x 1.01 = 101
    runToEnd();
    const auto ons = noteOns(1);
    ASSERT_GE(ons.size(), 4u);
    EXPECT_DOUBLE_EQ(ons[1].second, tickTime(2)); // column 1 keeps its 602
    EXPECT_DOUBLE_EQ(ons[2].second, tickTime(2) + 401);
    EXPECT_DOUBLE_EQ(ons[3].second, tickTime(2) + 401 + 101);
}

// Beat "1" gives 150 x 1.01 = 151.5, rounded to 152. The unreadable "x1" reuses that length, so
// the ticks come at 150, 752, 904 and 1056. An empty beat means the column does not exist, which
// ends playback there.
TEST_F(ScorePlayerTest, BeatThatIsNoNumberKeepsTheIntervalAndAnEmptyBeatEnds) {
    for (int c = 1; c <= 6; ++c) {
        setNote(1, c, c);
    }
    document.score().setBeatText(1, 2, "1");
    document.score().setBeatText(1, 3, "x1"); // keeps column 2's 152
    document.score().setBeatText(1, 5, "");   // the end, column 5 sounds nothing
    commands.StartPlayback();
    runToEnd();
    const auto ons = noteOns(1);
    ASSERT_EQ(ons.size(), 4u);
    EXPECT_DOUBLE_EQ(ons[2].second, kFirst + 602 + 152);
    EXPECT_DOUBLE_EQ(ons[3].second, kFirst + 602 + 152 + 152);
    EXPECT_EQ(view.noteCounter, "5");
    EXPECT_FALSE(player.timerEnabled());
    EXPECT_TRUE(isAllSoundOffAt(sent(), sent().size() - 32));
    EXPECT_TRUE(view.redIndexes().isEmpty());
}

TEST_F(ScorePlayerTest, TempoZeroHaltsWithTheNoteSoundingUntilStop) {
    for (int c = 1; c <= 6; ++c) {
        setNote(1, c, c);
    }
    commands.StartPlayback();
    clock.advanceTo(tickTime(2) + 1);
    document.Text6().setText("0");
    // The tick for column 3 was armed before the tempo became 0, so it still comes. It then
    // computes an interval of 0 and arms nothing, while the player goes on counting as running.
    clock.advanceTo(tickTime(3) + 1); // column 3 starts, then no tick comes
    const std::size_t count = sent().size();
    clock.advanceBy(100000);
    EXPECT_EQ(sent().size(), count);
    EXPECT_EQ(noteOns(1).size(), 3u);
    EXPECT_TRUE(player.timerEnabled());
    EXPECT_FALSE(player.nextTickDueMs().has_value());

    commands.StopPlayback();
    EXPECT_TRUE(isAllSoundOffAt(sent(), count));
    EXPECT_FALSE(sent().back().atMs.has_value()); // at once

    commands.StartPlayback(); // Play restarts it, at the floored tempo of 30
    EXPECT_EQ(document.Text6().text(), "30");
    clock.advanceBy(30);
    EXPECT_EQ(noteOns(1).size(), 4u);
    EXPECT_EQ(noteOns(1).back().first, voice1Pitch(1));
}

// Stop sends its silence without waiting but leaves the pending tick armed. That tick sends a
// second silence and ends playback without moving on, so position 2 and the mark on Num(1), which
// names column 2, remain. An ordinary end clears the mark.
TEST_F(ScorePlayerTest, StopSilencesAtOnceAndTheNextTickEndsKeepingTheRedMark) {
    for (int c = 1; c <= 6; ++c) {
        setNote(1, c, c);
    }
    commands.StartPlayback();
    clock.advanceTo(tickTime(2) + 1);
    clearSent();
    commands.StopPlayback();
    auto s = sent();
    ASSERT_EQ(s.size(), 32u);
    EXPECT_TRUE(isAllSoundOffAt(s, 0));
    EXPECT_TRUE(player.timerEnabled());
    runToEnd();
    s = sent();
    ASSERT_EQ(s.size(), 64u);
    EXPECT_TRUE(isAllSoundOffAt(s, 32));
    EXPECT_DOUBLE_EQ(s.back().atMs.value(), tickTime(3));
    EXPECT_FALSE(player.timerEnabled());
    EXPECT_EQ(player.playPosition(), 2);
    EXPECT_EQ(view.redIndexes(), QList<int>{1});
}

TEST_F(ScorePlayerTest, PageScrollEvery34ColumnsOnlyWithScrollOn) {
    document.LineX().setText("40");
    AddColumns(document);
    ASSERT_EQ(document.score().NoteCount(), 74);
    document.Text4().setText("80");
    // The 74 columns contain two full runs of 34, hence two scrolls and page 3. The second pass
    // expects page 1, so Play must also reset the page left by the first.
    for (const bool scroll : {true, false}) {
        view.scroll = scroll;
        view.scrolls = 0;
        commands.StartPlayback();
        runToEnd();
        EXPECT_EQ(view.noteCounter, "75");
        EXPECT_EQ(view.scrolls, scroll ? 2 : 0);
        EXPECT_EQ(player.scrollPage(), scroll ? 3 : 1);
    }
}

TEST_F(ScorePlayerTest, LateTicksDoNotShiftTheMessagesAndAStallMovesTheRestBack) {
    // A clock whose wake-ups come late by a varying amount, like a busy GUI thread.
    class LateClock : public TickClock {
    public:
        double nowMs() const override { return now; }
        void armAt(double dueMs) override { due = dueMs; }
        void disarm() override { due.reset(); }
        bool isArmed() const override { return due.has_value(); }
        // Clears the due time before firing, because the tick handler arms the next one through
        // armAt; clearing it afterwards would lose that tick.
        void fireNext(double lateness) {
            now = *due + lateness;
            due.reset();
            fire();
        }
        double now = 0.0;
        std::optional<double> due;
    };
    LateClock late;
    ScorePlayer latePlayer(document, midi, view, late);
    latePlayer.setLookAheadMs(50.0);
    PlaybackCommands lateCommands(document, midi, latePlayer, view, media);
    for (int c = 1; c <= 20; ++c) {
        setNote(1, c, 1 + c % 10);
    }
    document.Text4().setText("20");
    lateCommands.StartPlayback();
    // These delays serve columns 1 to 10. Each is below the 50 ms look-ahead, but together they
    // make 76.5 ms, so a player that let them add up would miss the exact times checked below.
    const double lateness[] = {3, 9, 0.5, 12, 7, 1, 30, 2, 4, 8};
    for (const double l : lateness) {
        late.fireNext(l);
    }
    late.fireNext(400); // a stall longer than the look-ahead can hide
    while (late.due) {
        late.fireNext(1);
    }
    const auto ons = noteOns(1);
    ASSERT_EQ(ons.size(), 20u);
    for (int c = 1; c <= 10; ++c) {
        EXPECT_DOUBLE_EQ(ons[static_cast<std::size_t>(c - 1)].second, tickTime(c) + 50.0) << c;
    }
    // From the stalled tick on the columns keep their lengths, 400 ms later.
    for (int c = 11; c <= 20; ++c) {
        EXPECT_NEAR(ons[static_cast<std::size_t>(c - 1)].second, tickTime(c) + 50.0 + 400.0, 0.03)
            << c;
    }
}

// An output that sounds messages only on every 64th frame gets the first tick on one of those
// frames, and every later tick at its exact distance from the first.
TEST_F(ScorePlayerTest, FirstTickLandsOnTheOutputsFrameGrid) {
    for (const qint64 clockAtStart : {qint64{0}, qint64{1000}, qint64{12345}}) {
        SCOPED_TRACE(clockAtStart);
        // The port keeps messages from the previous start clock, and the frames are collected from
        // the whole recording.
        port.messages.clear();
        port.setFrameGrid(64);
        port.setClockFrame(clockAtStart);
        player.setLookAheadMs(50.0);
        for (int c = 1; c <= 6; ++c)
            setNote(1, c, 1 + c % 10);
        document.Text4().setText("6");
        commands.StartPlayback();
        runToEnd();
        std::vector<qint64> frames;
        for (const RecordingMidiPort::Message& m : port.messages)
            if ((m.packed & 0xF0) == 0x90 && ((m.packed >> 16) & 0x7F) != 0 && m.atFrame)
                frames.push_back(*m.atFrame);
        ASSERT_EQ(frames.size(), 6u);
        const double framesPerMs = MidiPort::FrameRate / 1000.0;
        const auto unaligned = clockAtStart + std::llround((kFirst + 50.0) * framesPerMs);
        // The first note moves up to the next multiple of 64, or stays if it is on one: frame 130
        // would become 192. It is never moved earlier.
        EXPECT_EQ(frames[0] % 64, 0);
        EXPECT_GE(frames[0], unaligned);
        EXPECT_LT(frames[0], unaligned + 64);
        // Each distance is rounded once from the first note rather than summed from rounded column
        // lengths, so rounding errors do not build up. Later notes need not fall on a multiple of
        // 64.
        for (std::size_t k = 1; k < frames.size(); ++k)
            EXPECT_EQ(frames[k] - frames[0], std::llround(double(k) * kColumn * framesPerMs)) << k;
    }
}

TEST_F(ScorePlayerTest, LastTickHasSoundedOnceTheOutputClockReachesItsMessages) {
    player.setLookAheadMs(50.0);
    setNote(1, 1, 5);
    document.Text4().setText("1");
    commands.StartPlayback();
    EXPECT_TRUE(player.lastTickSounded()); // no tick yet
    runToEnd();
    ASSERT_FALSE(player.timerEnabled());
    // The only tick (column 1, which ends the selection) is meant for 150 + 50 ms.
    const qint64 due = (150 + 50) * MidiPort::FrameRate / 1000;
    struct Case {
        std::optional<qint64> clock;
        bool sounded;
    };
    // The answer turns true exactly on the due frame, not one frame after it. An output that
    // reports no clock counts as having sounded, so a caller waiting on this does not wait
    // forever.
    const Case cases[] = {{0, false}, {due - 1, false}, {due, true}, {std::nullopt, true}};
    for (const Case& k : cases) {
        port.setClockFrame(k.clock);
        EXPECT_EQ(player.lastTickSounded(), k.sounded) << k.clock.value_or(-1);
    }
}

// An empty result means that the beat gives no usable length, which differs from 0, the result for
// tempo 0.
TEST(ColumnTimingTest, IntervalIsTempoTimesBeatPlusOneHundredthHalvesToEven) {
    struct Case {
        double tempo;
        const char* beat;
        std::optional<int> interval;
    };
    // Halves go to the even neighbour: 151.5 becomes 152, but 252.5 becomes 252. Beat "0" still
    // lasts 2 ms because of the added hundredth. Spaces around a number and exponents are
    // accepted, trailing letters are not. A negative length gives no result, nor does one that is
    // too long: 49406 passes, while 499 x 200.01, about 99805, does not.
    const Case cases[] = {
        {150, "4", 602},   {150, "1", 152},    {250, "1", 252},    {150, "0", 2},
        {150, " 1 ", 152}, {100, "0.5", 51},   {499, "99", 49406}, {0, "4", 0},
        {150, "", {}},     {150, "abc", {}},   {150, "4x", {}},    {499, "200", {}},
        {150, "-1", {}},   {150, "1e1", 1502}, {150, "inf", {}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(columnInterval(k.tempo, QString::fromLatin1(k.beat)), k.interval)
            << k.tempo << " x " << k.beat;
    }
}

} // namespace
} // namespace orvante::test
