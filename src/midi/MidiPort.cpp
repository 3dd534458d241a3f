/*
 * Turns MIDI result codes into the sentences shown to the user. MidiPort::errorText returns them
 * by default, and MidiOut::ShowMidiError passes that text to its error sink.
 */
#include "midi/MidiPort.h"

namespace orvante {

QString MidiResultText(MidiResult code) {
    // The codes are plain integer constants, not an enum, so the compiler cannot point out a new
    // code that has no case here; it would fall through to the default text.
    switch (code) {
    case MidiError::Ok:
        return QStringLiteral("The MIDI operation succeeded.");
    case MidiError::NoSoundFont:
        return QStringLiteral(
            "The built-in synthesizer has no SoundFont: install fluid-soundfont-gm "
            "or name an .sf2 file in ORVANTE_SOUNDFONT.");
    case MidiError::BadDeviceId:
        return QStringLiteral("There is no MIDI output device with this number.");
    case MidiError::PortBusy:
        return QStringLiteral("The MIDI output port is busy; close the program using it and "
                              "choose the port again.");
    case MidiError::PortVanished:
        return QStringLiteral("The MIDI output port is no longer available.");
    case MidiError::InvalidHandle:
        // Worded for the usual cause, a message sent while MidiOut holds handle 0.
        return QStringLiteral(
            "No MIDI output device is open; choose one in the MIDI Drivers list.");
    case MidiError::NoSequencer:
        return QStringLiteral("External MIDI ports are unavailable: the system has no MIDI "
                              "sequencer service. The built-in synthesizer still plays.");
    case MidiError::SendFailed:
        return QStringLiteral("The MIDI output port did not accept the message.");
    case MidiError::QueueFull:
        return QStringLiteral("Too many MIDI messages are waiting; the message was dropped.");
    case MidiError::NoMemory:
        return QStringLiteral("Not enough memory for the MIDI output.");
    case MidiError::NotSupported:
        return QStringLiteral("The MIDI output device does not support this operation.");
    case MidiError::NotResponding:
        return QStringLiteral("The MIDI server does not answer; choose the port again once it "
                              "runs again, or choose the built-in synthesizer.");
    // Keeps the number visible for a code outside the list, so 12 reads "Unknown MIDI error 12."
    default:
        return QStringLiteral("Unknown MIDI error %1.").arg(code);
    }
}

} // namespace orvante
