#include "notation/ScoreNotation.h"

#include "notation/PitchSpelling.h"

#include <algorithm>
#include <cmath>

namespace orvante {

namespace {

constexpr int kWhole = 4 * ScoreNotation::kDivisionsPerQuarter;

// A stretch of one voice: a note or a rest from `start` for `length` divisions (0: a grace note).
struct Stretch {
    long start = 0;
    long length = 0;
    int midiNote = 0;
};

struct Candidate {
    TimeSignature time;
    int measure = 0;       // divisions
    int beat = 0;          // divisions
    bool compound = false; // beats of dotted values
};

constexpr Candidate kCandidates[] = {
    {{4, 4}, kWhole, kWhole / 4, false},
    {{3, 4}, 3 * kWhole / 4, kWhole / 4, false},
    {{6, 8}, 3 * kWhole / 4, 3 * kWhole / 8, true},
};

// How many lines every `every` divisions fall inside the sounding stretches.
long cuts(const std::vector<Stretch>& sounding, long every) {
    long count = 0;
    for (const Stretch& s : sounding) {
        if (s.length > 0) {
            count += (s.start + s.length - 1) / every - s.start / every;
        }
    }
    return count;
}

Candidate chooseTime(const std::vector<Stretch>& sounding) {
    const Candidate& common = kCandidates[0];
    const Candidate& threeFour = kCandidates[1];
    const Candidate& sixEight = kCandidates[2];
    if (cuts(sounding, threeFour.measure) >= cuts(sounding, common.measure)) {
        return common;
    }
    return cuts(sounding, sixEight.beat) < cuts(sounding, threeFour.beat) ? sixEight : threeFour;
}

Clef clefFor(std::vector<int> notes) {
    if (notes.empty()) {
        return Clef::Treble;
    }
    const auto middle = notes.begin() + static_cast<std::ptrdiff_t>(notes.size() / 2);
    std::nth_element(notes.begin(), middle, notes.end());
    const int median = *middle;
    if (median >= 84) {
        return Clef::TrebleOctaveUp;
    }
    if (median >= 60) {
        return Clef::Treble;
    }
    return median >= 36 ? Clef::Bass : Clef::BassOctaveDown;
}

int largestPowerOfTwoUpTo(long length) {
    int value = kWhole;
    while (value > length && value > 1) {
        value /= 2;
    }
    return value;
}

// The length of the next piece of a rest at `at` (from the bar's start): up to the next beat in
// the values that fill it (a sixteenth, then an eighth...), then whole beats (in simple time a
// half or whole rest only on its own place in the bar, in 6/8 dotted quarters or the dotted
// half of the whole bar).
int restPiece(long at, long length, const Candidate& time) {
    const long inBeat = at % time.beat;
    if (inBeat != 0) {
        const long fill = std::min(inBeat & -inBeat, time.beat - inBeat);
        return largestPowerOfTwoUpTo(std::min(fill, length));
    }
    if (time.compound) {
        if (at == 0 && length >= time.measure) {
            return time.measure;
        }
        return length >= time.beat ? time.beat : largestPowerOfTwoUpTo(length);
    }
    int value = largestPowerOfTwoUpTo(length);
    while (at % value != 0) {
        value /= 2;
    }
    return value;
}

// The length of the next piece of a note: the longest value that fits.
int notePiece(long length) {
    int piece = static_cast<int>(std::min<long>(length, kWhole));
    while (NoteValueOf(piece).type == 0) {
        --piece;
    }
    return piece;
}

// Writes one stretch into the bars: cut at the bar lines, each piece as notePiece or restPiece
// has it, the pieces of a note tied.
void writeStretch(const Stretch& s, const Candidate& time, NotatedPart& part) {
    const int measureLength = time.measure;
    auto& measures = part.measures;
    if (s.length == 0) {
        const auto bar = static_cast<std::size_t>(s.start / measureLength);
        if (bar < measures.size()) {
            NotatedNote grace;
            grace.midiNote = s.midiNote;
            grace.type = kWhole / 8;
            measures[bar].push_back(grace);
        }
        return;
    }
    long at = s.start;
    const long end = s.start + s.length;
    bool first = true;
    while (at < end) {
        const auto bar = static_cast<std::size_t>(at / measureLength);
        const long barEnd = (static_cast<long>(bar) + 1) * measureLength;
        const long pieceEnd = std::min(end, barEnd);
        if (s.midiNote == 0 && at == barEnd - measureLength && pieceEnd == barEnd) {
            NotatedNote rest;
            rest.duration = measureLength;
            rest.wholeMeasure = true;
            measures[bar].push_back(rest);
            at = pieceEnd;
            continue;
        }
        while (at < pieceEnd) {
            const int length = s.midiNote != 0
                                   ? notePiece(pieceEnd - at)
                                   : restPiece(at - (barEnd - measureLength), pieceEnd - at, time);
            const NoteValue value = NoteValueOf(length);
            NotatedNote note;
            note.midiNote = s.midiNote;
            note.duration = length;
            note.type = value.type;
            note.dots = value.dots;
            at += length;
            if (s.midiNote != 0) {
                note.tieStop = !first;
                note.tieStart = at < end;
            }
            first = false;
            measures[bar].push_back(note);
        }
    }
}

} // namespace

NoteValue NoteValueOf(int divisions) {
    for (int type = kWhole; type >= 1; type /= 2) {
        for (int dots = 0; dots <= 2; ++dots) {
            // A value with d dots lasts (2 - 1/2^d) times its type; each dot needs half the last.
            if (type >> dots == 0) {
                break;
            }
            const int length = 2 * type - (type >> dots);
            if (length == divisions) {
                return {type, dots};
            }
        }
    }
    return {};
}

ScoreNotation NotateScore(const SoundedScore& sounded) {
    ScoreNotation notation;
    // Where each column starts and how long it is, in divisions.
    std::vector<Stretch> columns;
    std::vector<Stretch> sounding;
    std::vector<int> allNotes;
    long total = 0;
    for (const SoundedColumn& c : sounded.columns) {
        const double units = std::max(0.0, c.beats) * ScoreNotation::kDivisionsPerBeatUnit;
        const long length = std::lround(std::min(units, 1e9));
        columns.push_back({total, length, 0});
        bool anyNote = false;
        for (int v = 0; v < 4; ++v) {
            if (sounded.voices[static_cast<std::size_t>(v)] &&
                c.notes[static_cast<std::size_t>(v)] > 0) {
                anyNote = true;
                allNotes.push_back(c.notes[static_cast<std::size_t>(v)]);
            }
        }
        if (anyNote) {
            sounding.push_back(columns.back());
        }
        total += length;
    }

    const Candidate time = chooseTime(sounding);
    notation.time = time.time;
    notation.measureDivisions = time.measure;
    notation.fifths = KeyOfNotes(allNotes);
    notation.quarterNotesPerMinute =
        sounded.tempoMs > 0.0 ? 60000.0 / (4.0 * sounded.tempoMs) : 0.0;

    const long measureCount = std::max(1L, (total + time.measure - 1) / time.measure);
    for (int v = 1; v <= 4; ++v) {
        const auto i = static_cast<std::size_t>(v - 1);
        if (!sounded.voices[i]) {
            continue;
        }
        NotatedPart part;
        part.voice = v;
        part.program = sounded.programs[i];
        part.measures.resize(static_cast<std::size_t>(measureCount));
        std::vector<int> notes;
        // The voice's stretches: its notes, its rests run together, then rest to the last bar line.
        std::vector<Stretch> stretches;
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const int note = sounded.columns[k].notes[i];
            const Stretch& column = columns[k];
            if (note > 0) {
                notes.push_back(note);
                stretches.push_back({column.start, column.length, note});
            } else if (column.length > 0) {
                if (!stretches.empty() && stretches.back().midiNote == 0 &&
                    stretches.back().start + stretches.back().length == column.start) {
                    stretches.back().length += column.length;
                } else {
                    stretches.push_back({column.start, column.length, 0});
                }
            }
        }
        const long end = measureCount * time.measure;
        if (total < end) {
            if (!stretches.empty() && stretches.back().midiNote == 0 &&
                stretches.back().start + stretches.back().length == total) {
                stretches.back().length += end - total;
            } else {
                stretches.push_back({total, end - total, 0});
            }
        }
        for (std::size_t k = 0; k < stretches.size(); ++k) {
            const Stretch& s = stretches[k];
            if (s.length == 0) {
                // A grace note leans on the note after it; with none (a rest, the end) it goes.
                std::size_t next = k + 1;
                while (next < stretches.size() && stretches[next].length == 0) {
                    ++next;
                }
                if (next == stretches.size() || stretches[next].midiNote == 0) {
                    continue;
                }
            }
            writeStretch(s, time, part);
        }
        part.clef = clefFor(notes);
        notation.parts.push_back(std::move(part));
    }
    return notation;
}

} // namespace orvante
