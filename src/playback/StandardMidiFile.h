#pragma once

#include "playback/PlayedMessage.h"

#include <QByteArray>

namespace orvante {

// A type-0 Standard MIDI File of the messages in order: 500 ticks per quarter note and a tempo of
// 500,000 microseconds per quarter note, so one tick is one millisecond. Data bytes are written
// as 7-bit values (as the synthesizer reads them); a message without a status byte is left out.
QByteArray StandardMidiFileBytes(const PlayedMessages& messages);

inline constexpr int kSmfTicksPerQuarter = 500;
inline constexpr int kSmfMicrosecondsPerQuarter = 500000;

} // namespace orvante
