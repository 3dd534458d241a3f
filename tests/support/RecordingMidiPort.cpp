#include "support/RecordingMidiPort.h"

namespace orvante {

RecordingMidiPort::RecordingMidiPort(QStringList deviceNames) : m_names(std::move(deviceNames)) {}

void RecordingMidiPort::setFailure(Operation operation, MidiResult code) {
    if (code == MidiError::Ok)
        m_failures.erase(operation);
    else
        m_failures[operation] = code;
}

int RecordingMidiPort::deviceCount() const {
    return static_cast<int>(m_names.size());
}

MidiResult RecordingMidiPort::deviceName(int deviceId, QString* name) const {
    if (const auto it = m_failures.find(Operation::Name); it != m_failures.end())
        return it->second;
    if (deviceId == MapperId) {
        if (name)
            *name = QStringLiteral("Test mapper");
        return MidiError::Ok;
    }
    if (deviceId < 0 || deviceId >= m_names.size())
        return MidiError::BadDeviceId;
    if (name)
        *name = m_names[deviceId];
    return MidiError::Ok;
}

MidiResult RecordingMidiPort::open(int deviceId, MidiHandle* handle) {
    openedDevices.append(deviceId);
    if (const auto it = m_failures.find(Operation::Open); it != m_failures.end())
        return it->second;
    if (deviceId != MapperId && (deviceId < 0 || deviceId >= m_names.size()))
        return MidiError::BadDeviceId;
    const MidiHandle h = m_nextHandle++;
    openHandles[h] = deviceId;
    if (handle)
        *handle = h;
    return MidiError::Ok;
}

MidiResult RecordingMidiPort::close(MidiHandle handle) {
    closedHandles.append(handle);
    const bool wasOpen = openHandles.erase(handle) > 0;
    if (const auto it = m_failures.find(Operation::Close); it != m_failures.end())
        return it->second;
    return wasOpen ? MidiError::Ok : MidiError::InvalidHandle;
}

MidiResult RecordingMidiPort::shortMessage(MidiHandle handle, quint32 packedMessage,
                                           std::optional<qint64> atFrame) {
    messages.append({handle, packedMessage, atFrame});
    if (const auto it = m_failures.find(Operation::Send); it != m_failures.end())
        return it->second;
    return openHandles.count(handle) ? MidiError::Ok : MidiError::InvalidHandle;
}

QList<quint32> RecordingMidiPort::packed() const {
    QList<quint32> values;
    for (const Message& m : messages)
        values.append(m.packed);
    return values;
}

} // namespace orvante
