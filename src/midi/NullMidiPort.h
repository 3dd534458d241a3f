#pragma once

#include "midi/MidiPort.h"

#include <set>

namespace orvante {

// A port with no devices of its own: the mapper opens and silently swallows every message.
// Used when the program runs without any sound.
class NullMidiPort : public MidiPort {
public:
    int deviceCount() const override { return 0; }
    MidiResult deviceName(int deviceId, QString* name) const override;
    MidiResult open(int deviceId, MidiHandle* handle) override;
    MidiResult close(MidiHandle handle) override;
    MidiResult shortMessage(MidiHandle handle, quint32 packed,
                            std::optional<qint64> atFrame = std::nullopt) override;

private:
    std::set<MidiHandle> m_open;
    MidiHandle m_nextHandle = 1;
};

} // namespace orvante
