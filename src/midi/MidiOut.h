#pragma once

#include "midi/MidiPort.h"

#include <QtGlobal>
#include <optional>

namespace orvante {

class MidiErrorSink;

// The program's one MIDI output: owns the open handle, packs and sends channel messages and
// reports every failed call to the error sink.
class MidiOut {
public:
    static constexpr int MIDI_MAPPER = -1;

    MidiOut(MidiPort& port, MidiErrorSink* errorSink);

    bool OpenMidiOut(int deviceId);
    void CloseMidiOut();
    void SendShortMessage(int status, int data1, int data2);
    void NoteOn(int channel, int note, int velocity);
    void NoteOff(int channel, int note);
    void ControlChange(int channel, int controller, int value);
    void SelectProgram(int channel, int bank, int program);
    void AllSoundOff();
    void ShowMidiError(quint32 code);

    // status + data1 * 256 + data2 * 65536, in 32 bits; nothing is masked.
    static quint32 PackShortMessage(int status, int data1, int data2);

    // The messages that follow are meant to sound at this engine frame (nullopt: at once).
    void setMessageTime(std::optional<qint64> engineFrame) { m_messageTime = engineFrame; }
    std::optional<qint64> messageTime() const { return m_messageTime; }
    // The output's current engine frame, when it has an audio clock.
    std::optional<qint64> currentFrame() const { return m_port.clockFrame(); }

    MidiHandle midiOutHandle() const { return m_handle; }
    MidiPort& port() { return m_port; }

private:
    MidiPort& m_port;
    MidiErrorSink* m_errorSink;
    MidiHandle m_handle = 0;
    std::optional<qint64> m_messageTime;
};

} // namespace orvante
