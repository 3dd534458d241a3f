#pragma once

#include "midi/MidiPort.h"

#include <QtGlobal>
#include <mutex>
#include <optional>

namespace orvante {

class MidiErrorSink;

// The program's one MIDI output: owns the open handle, packs and sends channel messages and
// reports every failed call to the error sink. The window's thread and the score player's clock
// thread both send through it: every call into the port is made under one lock (so a device
// changed in the window never meets a message half-way), and the error sink is told after it.
class MidiOut {
public:
    static constexpr int MIDI_MAPPER = -1;
    static constexpr int ChannelCount = 16;
    static constexpr int MaxDataByte = 127;

    MidiOut(MidiPort& port, MidiErrorSink* errorSink);

    bool OpenMidiOut(int deviceId);
    void CloseMidiOut();
    // Sends the message when PackShortMessage can form it; a message it cannot form is not sent
    // at all (nothing is reported: no device would have understood it). With atFrame the message
    // is meant to sound at that engine frame (see currentFrame()); without, at once.
    void SendShortMessage(int status, int data1, int data2,
                          std::optional<qint64> atFrame = std::nullopt);
    // The builders send nothing for a channel outside 0..15 or a note, velocity, controller or
    // value outside 0..127: a note outside the MIDI range cannot be sounding, so there is nothing
    // to turn off either.
    void NoteOn(int channel, int note, int velocity, std::optional<qint64> atFrame = std::nullopt);
    void NoteOff(int channel, int note, std::optional<qint64> atFrame = std::nullopt);
    void ControlChange(int channel, int controller, int value,
                       std::optional<qint64> atFrame = std::nullopt);
    // Program numbers wrap into 0..127 (the instrument boxes accept 128 to 130: 0, 1 and 2).
    void SelectProgram(int channel, int bank, int program);
    void AllSoundOff(std::optional<qint64> atFrame = std::nullopt);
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

    // The output's current engine frame, when it has an audio clock.
    std::optional<qint64> currentFrame() const;
    int frameGrid() const;

    MidiHandle midiOutHandle() const;
    // The port itself, for its device list (a port is safe to call from several threads).
    MidiPort& port() { return m_port; }

private:
    MidiResult closeLocked();

    MidiPort& m_port;
    MidiErrorSink* m_errorSink;
    mutable std::mutex m_lock;
    MidiHandle m_handle = 0;
};

} // namespace orvante
