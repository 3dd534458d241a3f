#pragma once

#include "playback/PlayedMessage.h"

#include <QByteArray>

namespace orvante {

// A type-0 Standard MIDI File of the messages in order: 500 ticks per quarter note and a tempo of
// 500,000 microseconds per quarter note, so one tick is one millisecond. Only channel messages go
// in, and only whole ones: a message without a channel status byte, or with a data byte above
// 127, is left out rather than written as some other message.
QByteArray StandardMidiFileBytes(const PlayedMessages& messages);

inline constexpr int kSmfTicksPerQuarter = 500;
inline constexpr int kSmfMicrosecondsPerQuarter = 500000;

} // namespace orvante
