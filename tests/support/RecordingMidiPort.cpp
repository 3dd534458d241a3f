/*
 * Stands in for a MIDI device by writing down what it is asked to do and answering from a table of
 * planned failures. Each port method takes the same lock, so a playing thread and a test thread
 * can share one port. Attempts are recorded before the failure table and the handle are checked,
 * so refused calls show up too. describeMessages() then turns a locked copy of the packed values
 * into text that a test can compare.
 */
#include "support/RecordingMidiPort.h"

#include "midi/MidiOut.h"

namespace orvante {

RecordingMidiPort::RecordingMidiPort(QStringList deviceNames) : m_names(std::move(deviceNames)) {}

// Ok is kept as the absence of an entry, because the port methods treat whatever entry they find
// as a failure to return.
void RecordingMidiPort::setFailure(Operation operation, MidiResult code) {
    const std::lock_guard lock(m_lock);
    if (code == MidiError::Ok)
        m_failures.erase(operation);
    else
        m_failures[operation] = code;
}

int RecordingMidiPort::deviceCount() const {
    const std::lock_guard lock(m_lock);
    return static_cast<int>(m_names.size());
}

// A planned Name failure comes before the id checks, so it hits the mapper and bad ids as well. A
// null `name` just asks whether the id exists.
MidiResult RecordingMidiPort::deviceName(int deviceId, QString* name) const {
    const std::lock_guard lock(m_lock);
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
    const std::lock_guard lock(m_lock);
    openedDevices.append(deviceId);
    if (const auto it = m_failures.find(Operation::Open); it != m_failures.end())
        return it->second;
    if (deviceId != MapperId && (deviceId < 0 || deviceId >= m_names.size()))
        return MidiError::BadDeviceId;
    // Handles count up from 1 and are not reused, so a message sent on a closed handle stays
    // distinguishable from one sent on its successor.
    const MidiHandle h = m_nextHandle++;
    openHandles[h] = deviceId;
    if (handle)
        *handle = h;
    return MidiError::Ok;
}

MidiResult RecordingMidiPort::close(MidiHandle handle) {
    const std::lock_guard lock(m_lock);
    closedHandles.append(handle);
    // The handle is dropped even when a Close failure is planned, so openHandles no longer lists
    // it although the caller gets an error.
    const bool wasOpen = openHandles.erase(handle) > 0;
    if (const auto it = m_failures.find(Operation::Close); it != m_failures.end())
        return it->second;
    return wasOpen ? MidiError::Ok : MidiError::InvalidHandle;
}

MidiResult RecordingMidiPort::shortMessage(MidiHandle handle, quint32 packedMessage,
                                           std::optional<qint64> atFrame) {
    const std::lock_guard lock(m_lock);
    messages.append({handle, packedMessage, atFrame});
    if (const auto it = m_failures.find(Operation::Send); it != m_failures.end())
        return it->second;
    return openHandles.count(handle) ? MidiError::Ok : MidiError::InvalidHandle;
}

void RecordingMidiPort::setClockFrame(std::optional<qint64> frame) {
    const std::lock_guard lock(m_lock);
    m_clock = frame;
}

void RecordingMidiPort::setFrameGrid(int grid) {
    const std::lock_guard lock(m_lock);
    m_grid = grid;
}

std::optional<qint64> RecordingMidiPort::clockFrame() const {
    const std::lock_guard lock(m_lock);
    return m_clock;
}

int RecordingMidiPort::frameGrid() const {
    const std::lock_guard lock(m_lock);
    return m_grid;
}

QList<RecordingMidiPort::Message> RecordingMidiPort::sentMessages() const {
    const std::lock_guard lock(m_lock);
    return messages;
}

QList<quint32> RecordingMidiPort::packed() const {
    const std::lock_guard lock(m_lock);
    QList<quint32> values;
    for (const Message& m : messages)
        values.append(m.packed);
    return values;
}

namespace test {

std::vector<std::string> describeMessages(const RecordingMidiPort& port) {
    std::vector<std::string> out;
    const QList<quint32> packed = port.packed();
    for (qsizetype i = 0; i < packed.size(); ++i) {
        // The 32 silence messages: controllers 120 and 123 on channels 0..15.
        bool silence = i + 32 <= packed.size();
        // Pairs run channel by channel: k = 0 and 1 expect controllers 120 and 123 on channel 0, k
        // = 2 and 3 the same on channel 1. The first mismatch ends the test, and the messages are
        // then described one at a time.
        for (int k = 0; silence && k < 32; ++k) {
            const int channel = k / 2;
            const quint32 expected =
                MidiOut::PackShortMessage(176 + channel, k % 2 == 0 ? 120 : 123, 0).value();
            silence = packed[i + k] == expected;
        }
        if (silence) {
            out.emplace_back("all off");
            // The loop's own ++i adds the 32nd step.
            i += 31;
            continue;
        }
        // The status is in the lowest byte, then the two data bytes: 0x403C90 gives status 0x90,
        // d1 60 and d2 64, so "on 0 60 64".
        const int status = static_cast<int>(packed[i] & 0xFF);
        const int d1 = static_cast<int>((packed[i] >> 8) & 0xFF);
        const int d2 = static_cast<int>((packed[i] >> 16) & 0xFF);
        const std::string channel = std::to_string(status & 0x0F);
        switch (status & 0xF0) {
        case 0x90:
            out.push_back("on " + channel + " " + std::to_string(d1) + " " + std::to_string(d2));
            break;
        case 0xB0:
            out.push_back("cc " + channel + " " + std::to_string(d1) + " " + std::to_string(d2));
            break;
        case 0xC0:
            out.push_back("program " + channel + " " + std::to_string(d1));
            break;
        default:
            out.push_back("status " + std::to_string(status));
        }
    }
    return out;
}

} // namespace test

} // namespace orvante
