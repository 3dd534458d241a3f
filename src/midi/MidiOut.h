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
    static constexpr int ChannelCount = 16;
    static constexpr int MaxDataByte = 127;

    MidiOut(MidiPort& port, MidiErrorSink* errorSink);

    bool OpenMidiOut(int deviceId);
    void CloseMidiOut();
    // Sends the message when PackShortMessage can form it; a message it cannot form is not sent
    // at all (nothing is reported: no device would have understood it).
    void SendShortMessage(int status, int data1, int data2);
    // The builders send nothing for a channel outside 0..15 or a note, velocity, controller or
    // value outside 0..127: a note outside the MIDI range cannot be sounding, so there is nothing
    // to turn off either.
    void NoteOn(int channel, int note, int velocity);
    void NoteOff(int channel, int note);
    void ControlChange(int channel, int controller, int value);
    // Program numbers wrap into 0..127 (the instrument boxes accept 128 to 130: 0, 1 and 2).
    void SelectProgram(int channel, int bank, int program);
    void AllSoundOff();
    void ShowMidiError(quint32 code);
    // Where the open device went away and is there again (a receiving program or server that
    // was restarted), sends to it again and says so in the message panel; a device still gone is
    // reported by the messages that fail.
    void RetryLostDevice();

    // status + data1 * 256 + data2 * 65536 for a status byte 0x80..0xFF and data bytes 0..127;
    // nullopt for anything else, so no field can spill into its neighbour.
    static std::optional<quint32> PackShortMessage(int status, int data1, int data2);
    // The program number a program box's value selects: wrapped into 0..127.
    static int WrappedProgram(int program);

    // The messages that follow are meant to sound at this engine frame (nullopt: at once).
    void setMessageTime(std::optional<qint64> engineFrame) { m_messageTime = engineFrame; }
    std::optional<qint64> messageTime() const { return m_messageTime; }
    // The output's current engine frame, when it has an audio clock.
    std::optional<qint64> currentFrame() const { return m_port.clockFrame(); }
    int frameGrid() const { return m_port.frameGrid(); }

    MidiHandle midiOutHandle() const { return m_handle; }
    MidiPort& port() { return m_port; }

private:
    MidiPort& m_port;
    MidiErrorSink* m_errorSink;
    MidiHandle m_handle = 0;
    std::optional<qint64> m_messageTime;
};

} // namespace orvante
