#pragma once

namespace orvante {

// Where an instrument box sends its program: the main window passes one that calls
// MidiOut::SelectProgram (bank select, then program change, on the voice's channel).
class ProgramChangeSink {
public:
    virtual ~ProgramChangeSink() = default;
    virtual void selectProgram(int channel, int bank, int program) = 0;
};

} // namespace orvante
