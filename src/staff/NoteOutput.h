#pragma once

namespace orvante {

// Where note entry sends its test notes: the program's MIDI output (MidiOutNoteOutput) or a
// recorder in tests. Channels are 0..15; voice v plays on channel v.
class NoteOutput {
public:
    virtual ~NoteOutput() = default;
    virtual void noteOn(int channel, int note, int velocity) = 0;
    virtual void noteOff(int channel, int note) = 0;
    // Silences all sixteen channels.
    virtual void allSoundOff() = 0;
};

} // namespace orvante
