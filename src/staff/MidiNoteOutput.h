#pragma once

#include "score/ProgramChangeSink.h"
#include "staff/NoteOutput.h"

namespace orvante {

class MidiOut;

// Test notes and instrument changes of the staff editor, sent through the program's MIDI output.
class MidiNoteOutput : public NoteOutput, public ProgramChangeSink {
public:
    explicit MidiNoteOutput(MidiOut& midi) : m_midi(midi) {}

    void noteOn(int channel, int note, int velocity) override;
    void noteOff(int channel, int note) override;
    void allSoundOff() override;
    void selectProgram(int channel, int bank, int program) override;

private:
    MidiOut& m_midi;
};

} // namespace orvante
