#include "notation/PitchSpelling.h"

#include <cstdlib>

namespace orvante {

namespace {

// Positions on the line of fifths: 0 is C, 1 G, 2 D, -1 F, -2 B flat, 6 F sharp.
int floorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int pitchClassOf(int position) {
    return ((position * 7) % 12 + 12) % 12;
}

SpelledPitch spellingAt(int position, int midiNote) {
    static constexpr char kLetters[] = "FCGDAEB";
    static constexpr int kLetterSemitone[] = {5, 0, 7, 2, 9, 4, 11};
    const int index = ((position + 1) % 7 + 7) % 7;
    SpelledPitch pitch;
    pitch.step = kLetters[index];
    pitch.alter = floorDiv(position + 1, 7);
    pitch.octave = floorDiv(midiNote - kLetterSemitone[index] - pitch.alter, 12) - 1;
    return pitch;
}

// The scale of the key with `fifths` sharps: positions fifths - 1 .. fifths + 5.
bool inScale(int pitchClass, int fifths) {
    for (int p = fifths - 1; p <= fifths + 5; ++p) {
        if (pitchClassOf(p) == pitchClass) {
            return true;
        }
    }
    return false;
}

} // namespace

int KeyOfNotes(const std::vector<int>& midiNotes) {
    int best = 0;
    long bestOutside = -1;
    // Candidates in the order that settles ties: fewer accidentals first, sharps before flats.
    for (int k : {0, 1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6}) {
        long outside = 0;
        for (const int note : midiNotes) {
            if (!inScale(((note % 12) + 12) % 12, k)) {
                ++outside;
            }
        }
        if (bestOutside < 0 || outside < bestOutside) {
            best = k;
            bestOutside = outside;
        }
    }
    return best;
}

SpelledPitch SpellPitch(int midiNote, int fifths) {
    const int pitchClass = ((midiNote % 12) + 12) % 12;
    // Twelve neighbouring positions hold each pitch class once: the scale, two flatwards, three
    // sharpwards.
    for (int p = fifths - 3; p <= fifths + 8; ++p) {
        if (pitchClassOf(p) == pitchClass) {
            return spellingAt(p, midiNote);
        }
    }
    return spellingAt(0, midiNote); // not reached
}

} // namespace orvante
