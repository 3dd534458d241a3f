#include "notation/ScoreNotation.h"

#include <gtest/gtest.h>
#include <string>

namespace orvante {
namespace {

// A sounded score of voice 1 (and voice 2 resting throughout when asked): one column per
// (beats, note), note 0 a rest.
SoundedScore Tune(const std::vector<std::pair<double, int>>& columns, bool secondVoice = false) {
    SoundedScore s;
    s.voices = {true, secondVoice, false, false};
    s.programs = {42, 0, 0, 0};
    int number = 0;
    for (const auto& [beats, note] : columns) {
        SoundedColumn c;
        c.column = ++number;
        c.beats = beats;
        c.notes = {note, 0, 0, 0};
        s.columns.push_back(c);
    }
    return s;
}

// A bar written out: "C4:q" a quarter C4 ("r" a rest, "R" a whole-bar rest), "." a dot,
// "~" a tie to the next, "g" a grace note.
std::string Bar(const std::vector<NotatedNote>& notes) {
    std::string text;
    for (const NotatedNote& n : notes) {
        if (!text.empty()) {
            text += ' ';
        }
        if (n.wholeMeasure) {
            text += 'R';
            continue;
        }
        text += n.midiNote == 0 ? std::string("r") : std::to_string(n.midiNote);
        if (n.duration == 0) {
            text += 'g';
            continue;
        }
        text += ':' + std::to_string(n.type);
        text += std::string(static_cast<std::size_t>(n.dots), '.');
        if (n.tieStart) {
            text += '~';
        }
    }
    return text;
}

std::vector<std::string> Bars(const NotatedPart& part) {
    std::vector<std::string> bars;
    for (const auto& m : part.measures) {
        bars.push_back(Bar(m));
    }
    return bars;
}

using Bars_ = std::vector<std::string>;

TEST(ScoreNotationTest, TimeSignatureIsTheOneWhoseBarsCutFewestNotes) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, int>> columns;
        TimeSignature time;
        Bars_ bars; // in divisions of a quarter note: 32
    };
    const Case cases[] = {
        {"quarter notes",
         {{4, 60}, {4, 62}, {4, 64}, {4, 65}, {4, 67}},
         {4, 4},
         {"60:32 62:32 64:32 65:32", "67:32 r:32 r:64"}},
        {"half and quarter",
         {{8, 60}, {4, 64}, {8, 67}, {4, 64}},
         {3, 4},
         {"60:64 64:32", "67:64 64:32"}},
        {"dotted quarters",
         {{6, 60}, {6, 62}, {6, 64}, {6, 65}},
         {6, 8},
         {"60:32. 62:32.", "64:32. 65:32."}},
        {"a half across the bar either way: 4/4",
         {{12, 60}, {8, 62}, {12, 64}},
         {4, 4},
         {"60:64. 62:32~", "62:32 64:64."}},
        {"6/8 with its rests by the dotted-quarter beat",
         {{6, 60}, {6, 62}, {6, 64}, {3, 65}, {3, 0}, {6, 67}},
         {6, 8},
         {"60:32. 62:32.", "64:32. 65:16. r:8 r:16", "67:32. r:32."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScoreNotation n = NotateScore(Tune(c.columns));
        EXPECT_EQ(n.time, c.time);
        ASSERT_EQ(n.parts.size(), 1u);
        EXPECT_EQ(Bars(n.parts[0]), c.bars);
    }
}

TEST(ScoreNotationTest, LengthsBecomeNoteValuesTiedWhereOneDoesNotFit) {
    struct Case {
        double beats;
        const char* bar; // the column then the rest of the bar
    };
    const Case cases[] = {
        {16, "60:128"},
        {1, "60:8 r:8 r:16 r:32 r:64"},          // a sixteenth; the rest fills up to each beat
        {0.5, "60:4 r:4 r:8 r:16 r:32 r:64"},    // a thirty-second
        {7, "60:32.. r:8 r:64"},                 // a double-dotted quarter
        {5, "60:32~ 60:8 r:8 r:16 r:64"},        // a quarter tied to a sixteenth
        {2.7, "60:16~ 60:4. r:2 r:8 r:32 r:64"}, // rounded to a 128th: 22 divisions
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beats);
        const ScoreNotation n = NotateScore(Tune({{c.beats, 60}}));
        ASSERT_EQ(n.parts.size(), 1u);
        ASSERT_FALSE(n.parts[0].measures.empty());
        EXPECT_EQ(Bar(n.parts[0].measures[0]), c.bar);
    }
    EXPECT_EQ(NoteValueOf(96).type, 64);
    EXPECT_EQ(NoteValueOf(96).dots, 1);
    EXPECT_EQ(NoteValueOf(5).type, 0);
}

TEST(ScoreNotationTest, RestsRunTogetherAndEmptyBarsHoldAWholeBarRest) {
    // A note, three quarter rests, then a note held across two bars and a half.
    const ScoreNotation n =
        NotateScore(Tune({{4, 69}, {4, 0}, {4, 0}, {4, 0}, {40, 71}}, /*secondVoice=*/true));
    ASSERT_EQ(n.parts.size(), 2u);
    EXPECT_EQ(n.time, (TimeSignature{4, 4}));
    EXPECT_EQ(Bars(n.parts[0]), (Bars_{"69:32 r:32 r:64", "71:128~", "71:128~", "71:64 r:64"}));
    EXPECT_EQ(n.parts[1].voice, 2);
    EXPECT_EQ(Bars(n.parts[1]), (Bars_{"R", "R", "R", "R"}));
    for (const NotatedNote& note : n.parts[0].measures[2]) {
        EXPECT_TRUE(note.tieStop);
    }
}

TEST(ScoreNotationTest, ColumnShorterThanAHundredTwentyEighthIsAGraceNoteBeforeTheNext) {
    // Beat 0 sounds a moment; before a rest or at the end there is nothing to lean on.
    const ScoreNotation n =
        NotateScore(Tune({{4, 60}, {0, 62}, {4, 64}, {0.01, 65}, {4, 0}, {4, 67}, {0, 69}}));
    ASSERT_EQ(n.parts.size(), 1u);
    EXPECT_EQ(Bars(n.parts[0]), (Bars_{"60:32 62g 64:32 r:32 67:32"}));
}

TEST(ScoreNotationTest, TempoMarkClefsAndAnEmptyPlayback) {
    SoundedScore low = Tune({{4, 40}, {4, 43}, {4, 64}});
    low.tempoMs = 125;
    const ScoreNotation bass = NotateScore(low);
    EXPECT_DOUBLE_EQ(bass.quarterNotesPerMinute, 120.0);
    EXPECT_EQ(bass.parts[0].clef, Clef::Bass);
    EXPECT_EQ(bass.parts[0].program, 42);

    EXPECT_EQ(NotateScore(Tune({{4, 72}, {4, 60}, {4, 59}})).parts[0].clef, Clef::Treble);
    EXPECT_EQ(NotateScore(Tune({{4, 96}, {4, 90}})).parts[0].clef, Clef::TrebleOctaveUp);
    EXPECT_EQ(NotateScore(Tune({{4, 30}, {4, 28}})).parts[0].clef, Clef::BassOctaveDown);

    // Nothing sounded (the selection ended at once): one bar of rest.
    const ScoreNotation empty = NotateScore(Tune({}));
    ASSERT_EQ(empty.parts.size(), 1u);
    EXPECT_EQ(Bars(empty.parts[0]), (Bars_{"R"}));
}

} // namespace
} // namespace orvante
