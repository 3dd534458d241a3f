#pragma once

#include <array>
#include <vector>

namespace orvante {

// What a playback of the score sounded, column by column: the notation's source. The player
// sounds every column for its whole length and strikes each note anew (there are no ties), so a
// column is one note or one rest in each voice that plays.
struct SoundedColumn {
    int column = 0;             // its number in the score
    double beats = 0.0;         // its length in beat units
    std::array<int, 4> notes{}; // the MIDI note (1..127) each voice sounded, 0 for a rest
};

struct SoundedScore {
    double tempoMs = 150.0;             // milliseconds per beat unit
    std::array<bool, 4> voices{};       // the voices that played
    std::array<int, 4> programs{};      // each voice's General MIDI program (0..127)
    std::vector<SoundedColumn> columns; // the columns that sounded, in order

    bool anyVoice() const { return voices[0] || voices[1] || voices[2] || voices[3]; }
};

} // namespace orvante
