#pragma once

#include <QtGlobal>
#include <vector>

namespace orvante {

// One MIDI short message of a playback, at its ideal time in milliseconds from the Play command.
struct PlayedMessage {
    qint64 timeMs = 0;
    quint32 packed = 0; // status in the low byte, then data1, data2
    bool operator==(const PlayedMessage&) const = default;
};

using PlayedMessages = std::vector<PlayedMessage>;

} // namespace orvante
