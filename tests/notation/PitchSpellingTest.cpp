#include "notation/PitchSpelling.h"

#include <gtest/gtest.h>

namespace orvante {
namespace {

TEST(PitchSpellingTest, KeyIsTheOneThatNeedsFewestAccidentals) {
    struct Case {
        std::vector<int> notes;
        int fifths;
    };
    const Case cases[] = {
        {{}, 0},
        {{60, 62, 64, 65, 67, 69, 71, 72}, 0},     // C major
        {{60, 62, 64, 67, 69}, 0},                 // a pentatonic tune fits C, F and G: C
        {{67, 69, 71, 72, 74, 76, 78, 79}, 1},     // G major
        {{65, 67, 69, 70, 72, 74, 76, 77}, -1},    // F major
        {{62, 64, 66, 67, 69, 71, 73, 74}, 2},     // D major
        {{63, 65, 67, 68, 70, 72, 74, 75}, -3},    // E flat major
        {{66, 68, 70, 71, 73, 75, 77, 78}, 6},     // F sharp major over G flat major: sharps first
        {{60, 62, 64, 66, 67, 69, 71, 60, 64}, 1}, // one F sharp among white keys: G major
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyOfNotes(c.notes), c.fifths) << ::testing::PrintToString(c.notes);
    }
}

TEST(PitchSpellingTest, NotesAreSpelledAsTheKeyWouldHaveThem) {
    struct Case {
        int note;
        int fifths;
        SpelledPitch pitch;
    };
    const Case cases[] = {
        {60, 0, {'C', 0, 4}},   {61, 0, {'C', 1, 4}},   {63, 0, {'E', -1, 4}},
        {66, 0, {'F', 1, 4}},   {68, 0, {'G', 1, 4}},   {70, 0, {'B', -1, 4}},
        {69, 0, {'A', 0, 4}},   {59, 0, {'B', 0, 3}},   {66, 2, {'F', 1, 4}},
        {65, 2, {'F', 0, 4}},   {70, -1, {'B', -1, 4}}, {68, -3, {'A', -1, 4}},
        {66, -3, {'G', -1, 4}}, {71, -6, {'C', -1, 5}}, {60, 6, {'B', 1, 3}},
        {65, 6, {'E', 1, 4}},   {21, 0, {'A', 0, 0}},   {127, 0, {'G', 0, 9}},
        {1, 0, {'C', 1, -1}},
    };
    for (const Case& c : cases) {
        const SpelledPitch p = SpellPitch(c.note, c.fifths);
        EXPECT_EQ(p, c.pitch) << "note " << c.note << " in " << c.fifths << ": " << p.step
                              << p.alter << " " << p.octave;
    }
}

} // namespace
} // namespace orvante
