#pragma once

#include "midi/MidiPort.h"

#include <QList>
#include <QStringList>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace orvante {

// A MIDI port for tests: records every call in order and can be told to fail. Its calls may
// come from several threads (the score player ticks on its own); a test reads what was sent
// while a player may still be sending through sentMessages().
class RecordingMidiPort : public MidiPort {
public:
    struct Message {
        MidiHandle handle = 0;
        quint32 packed = 0;
        std::optional<qint64> atFrame;
        bool operator==(const Message&) const = default;
    };
    enum class Operation { Open, Close, Send, Name };

    // Device names for ids 0 .. n-1; the mapper is always there unless told to fail.
    explicit RecordingMidiPort(QStringList deviceNames = {});

    // From now on the operation answers code (MidiError::Ok restores it).
    void setFailure(Operation operation, MidiResult code);
    // The clock clockFrame() reports (nullopt: no clock).
    void setClockFrame(std::optional<qint64> frame);
    void setFrameGrid(int grid);

    int deviceCount() const override;
    MidiResult deviceName(int deviceId, QString* name) const override;
    MidiResult open(int deviceId, MidiHandle* handle) override;
    MidiResult close(MidiHandle handle) override;
    MidiResult shortMessage(MidiHandle handle, quint32 packed,
                            std::optional<qint64> atFrame = std::nullopt) override;
    std::optional<qint64> clockFrame() const override;
    int frameGrid() const override;

    // Messages in the order they were sent (failed ones included, so order checks see them).
    QList<Message> messages;
    // A copy of them, taken under the port's lock.
    QList<Message> sentMessages() const;
    // Packed values only, in order.
    QList<quint32> packed() const;
    QList<int> openedDevices; // every open attempt's device id
    QList<MidiHandle> closedHandles;
    // The device id of each open handle.
    std::map<MidiHandle, int> openHandles;

private:
    mutable std::mutex m_lock;
    QStringList m_names;
    std::map<Operation, MidiResult> m_failures;
    std::optional<qint64> m_clock;
    int m_grid = 1;
    MidiHandle m_nextHandle = 1;
};

namespace test {

// The MIDI messages sent so far, as text: "on <channel> <note> <velocity>" for note messages
// (a note off is a note on with velocity 0), "all off" for a complete run of the 32 silence
// messages, "cc <channel> <controller> <value>" and "program <channel> <program>" otherwise.
std::vector<std::string> describeMessages(const RecordingMidiPort& port);

} // namespace test

} // namespace orvante
