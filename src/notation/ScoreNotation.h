#pragma once

#include "notation/SoundedScore.h"

#include <vector>

namespace orvante {

// The sounded score as notation: parts, measures, notes and rests of written lengths, ties, key,
// time signature, clefs and the metronome mark. How it reads:
//  - A beat unit is a sixteenth note, so the start-up beat value 4 is a quarter note, 2 an eighth,
//    8 a half, 6 a dotted quarter. A column's length is its beat value (a beat box the player
//    cannot read keeps the length before it, as in playback) rounded to a 128th note; a column
//    shorter than that is a grace note before the next one (nothing in a voice that rests).
//  - The metronome mark is the base tempo: a quarter note lasts four beat units, so 150 ms per
//    unit is a quarter at 100 a minute (the player adds a hundredth of a unit to each column,
//    which no notation shows).
//  - Of 4/4, 3/4 and 6/8 the time signature is the one whose bar lines cut the fewest notes in
//    two (each such note is written tied across the bar line); 4/4 on a tie, and 6/8 only where
//    its two dotted-quarter beats cut fewer notes than the three quarter beats of 3/4. The first
//    column starts the first bar; the last bar is filled up with rests.
//  - A note is written as the longest note values (with up to two dots) that fit in the bar, one
//    after the other, tied. Consecutive rests of a voice are one rest, written up to the next
//    beat in the values that fill it and then in whole beats (in simple time a half or whole rest
//    only where it starts its half or whole of the bar); a bar without notes holds a whole-bar
//    rest.
//  - Every part has the key that needs the fewest accidentals over the whole piece
//    (KeyOfNotes), and a treble or bass clef by the middle of its notes (an octave clef beyond).
struct NotatedNote {
    int midiNote = 0; // 0: a rest
    int duration = 0; // in divisions; 0: a grace note
    int type = 0;     // the undotted value in divisions: 128 whole, 32 quarter, 1 a 128th
    int dots = 0;     // 0..2
    bool tieStart = false;
    bool tieStop = false;
    bool wholeMeasure = false; // a rest filling its bar
};

enum class Clef { Treble, Bass, TrebleOctaveUp, BassOctaveDown };

struct NotatedPart {
    int voice = 1;
    int program = 0; // General MIDI, 0..127
    Clef clef = Clef::Treble;
    std::vector<std::vector<NotatedNote>> measures;
};

struct TimeSignature {
    int beats = 4;
    int beatType = 4;
    bool operator==(const TimeSignature&) const = default;
};

struct ScoreNotation {
    static constexpr int kDivisionsPerQuarter = 32;
    static constexpr int kDivisionsPerBeatUnit = kDivisionsPerQuarter / 4;

    TimeSignature time;
    int measureDivisions = 4 * kDivisionsPerQuarter;
    int fifths = 0; // the key: sharps (> 0) or flats (< 0)
    double quarterNotesPerMinute = 100.0;
    std::vector<NotatedPart> parts; // one per voice that played, in voice order
};

ScoreNotation NotateScore(const SoundedScore& sounded);

// The written value of a length in divisions that one note can have (whole .. 128th with up to
// two dots), or type 0 when none has it.
struct NoteValue {
    int type = 0;
    int dots = 0;
};
NoteValue NoteValueOf(int divisions);

} // namespace orvante
