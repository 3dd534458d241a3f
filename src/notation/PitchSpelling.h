#pragma once

#include <vector>

namespace orvante {

// A note as notation writes it: a letter, its sharps (+) or flats (-), and the octave in which
// C4 is middle C (MIDI note 60).
struct SpelledPitch {
    char step = 'C';
    int alter = 0;
    int octave = 4;
    bool operator==(const SpelledPitch&) const = default;
};

// The major key (as sharps > 0 or flats < 0, -6..6) whose scale holds the most of the notes: the
// one that needs the fewest accidentals, the one with fewer sharps or flats on a tie (so a piece
// on the white keys is in C major), sharps before flats on a further tie.
int KeyOfNotes(const std::vector<int>& midiNotes);

// Spells a MIDI note in the key: a note of the scale as the scale has it (F sharp in D major, B
// flat in F major); any other as the nearest a musician writes in that key, two steps towards
// the flats or three towards the sharps around the scale on the circle of fifths (in C major:
// E flat, B flat, F sharp, C sharp, G sharp).
SpelledPitch SpellPitch(int midiNote, int fifths);

} // namespace orvante
