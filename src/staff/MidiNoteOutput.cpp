/*
 * Each call goes straight to the MIDI output held by reference, which must outlive this object;
 * channel and note numbers pass through unchanged and unchecked.
 */
#include "staff/MidiNoteOutput.h"

#include "midi/MidiOut.h"

namespace orvante {

void MidiNoteOutput::noteOn(int channel, int note, int velocity) {
    m_midi.NoteOn(channel, note, velocity);
}

void MidiNoteOutput::noteOff(int channel, int note) {
    m_midi.NoteOff(channel, note);
}

void MidiNoteOutput::allSoundOff() {
    m_midi.AllSoundOff();
}

void MidiNoteOutput::selectProgram(int channel, int bank, int program) {
    m_midi.SelectProgram(channel, bank, program);
}

} // namespace orvante
