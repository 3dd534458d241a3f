/*
 * Accepts MIDI traffic without sounding it, while still tracking open handles so that calls on a
 * closed or unknown handle fail.
 */
#include "midi/NullMidiPort.h"

namespace orvante {

MidiResult NullMidiPort::deviceName(int deviceId, QString* name) const {
    if (deviceId != MapperId)
        return MidiError::BadDeviceId;
    if (name)
        *name = QStringLiteral("Silent output");
    return MidiError::Ok;
}

MidiResult NullMidiPort::open(int deviceId, MidiHandle* handle) {
    if (deviceId != MapperId)
        return MidiError::BadDeviceId;
    // Counting starts at 1 because 0 means that no device is open.
    const MidiHandle h = m_nextHandle++;
    m_open.insert(h);
    if (handle)
        *handle = h;
    return MidiError::Ok;
}

MidiResult NullMidiPort::close(MidiHandle handle) {
    // erase returns the number removed, so a second close gives InvalidHandle.
    return m_open.erase(handle) ? MidiError::Ok : MidiError::InvalidHandle;
}

MidiResult NullMidiPort::shortMessage(MidiHandle handle, quint32, std::optional<qint64>) {
    return m_open.count(handle) ? MidiError::Ok : MidiError::InvalidHandle;
}

} // namespace orvante
