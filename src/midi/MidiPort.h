#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace orvante {

// Result of a MIDI port call; 0 is success.
using MidiResult = quint32;
// An open output; 0 means "no device open".
using MidiHandle = quint32;

namespace MidiError {
constexpr MidiResult Ok = 0;
constexpr MidiResult NoSoundFont = 1;   // the built-in synthesizer has no SoundFont
constexpr MidiResult BadDeviceId = 2;   // no device with this id
constexpr MidiResult PortBusy = 3;      // the external port is in use
constexpr MidiResult PortVanished = 4;  // the external port has gone away
constexpr MidiResult InvalidHandle = 5; // a message or close on a handle that is not open
constexpr MidiResult NoSequencer = 6;   // no MIDI sequencer service on this system
constexpr MidiResult SendFailed = 7;    // the port refused the message
constexpr MidiResult QueueFull = 8;     // too many messages waiting for the synthesizer
constexpr MidiResult NoMemory = 9;
constexpr MidiResult NotSupported = 10;
constexpr MidiResult NotResponding = 11; // the MIDI server did not answer in time
} // namespace MidiError

// Our standard wording for a result code (what every port returns from errorText()).
QString MidiResultText(MidiResult code);

// The layer standing where the system's MIDI output services stood: devices, handles and
// short messages. Device id -1 is the MIDI mapper; devices are 0 .. deviceCount() - 1.
class MidiPort {
public:
    // Engine frames per second, the unit of message times.
    static constexpr int FrameRate = 44100;
    static constexpr int MapperId = -1;

    virtual ~MidiPort() = default;

    // Reads the system's devices afresh (the device list calls it before it is shown); device
    // ids then follow the new list, while an open handle keeps its device.
    virtual void refreshDevices() {}
    virtual int deviceCount() const = 0;
    // Name of device id (-1 for the mapper); a non-zero result means the id has no device.
    virtual MidiResult deviceName(int deviceId, QString* name) const = 0;
    virtual MidiResult open(int deviceId, MidiHandle* handle) = 0;
    virtual MidiResult close(MidiHandle handle) = 0;
    // Sends a packed short message (status in the low byte). With atFrame the message is meant
    // to sound at that engine frame (see clockFrame()); a time already past sounds at once. A port
    // without a clock sends everything at once.
    virtual MidiResult shortMessage(MidiHandle handle, quint32 packed,
                                    std::optional<qint64> atFrame = std::nullopt) = 0;
    virtual QString errorText(MidiResult code) const { return MidiResultText(code); }
    // Where the device an open handle sends to went away (the receiving program or its server
    // ended), opens it again by its name if it is there again. Ok when the handle takes messages
    // now, with *back set to the device's name when it has just come back; otherwise the reason.
    virtual MidiResult reopenLost(MidiHandle /*handle*/, QString* /*back*/) {
        return MidiError::Ok;
    }
    // The engine frame that sounds next, when the port has an audio clock.
    virtual std::optional<qint64> clockFrame() const { return std::nullopt; }
    // Messages take effect only on frames that are multiples of this (the built-in synthesizer
    // works in blocks); 1 where every frame counts.
    virtual int frameGrid() const { return 1; }
};

} // namespace orvante
