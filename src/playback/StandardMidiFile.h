#pragma once

#include "playback/PlayedMessage.h"

#include <QByteArray>

namespace orvante {

// A type-0 Standard MIDI File of the messages in order: 500 ticks per quarter note and a tempo of
// 500,000 microseconds per quarter note, so one tick is one millisecond. Only channel messages go
// in, and only whole ones: a message without a channel status byte, or with a data byte above
// 127, is left out rather than written as some other message.
QByteArray StandardMidiFileBytes(const PlayedMessages& messages);

// The messages with every note paired, as a MIDI file for other programs should hold them: each
// note-on has exactly one note-off after it, and no note-off names a note that is not sounding.
// What they sound like stays the same: a note-off for a note that is not sounding (the player's
// note-off for note 0 at a rest, or again for a note it released already) is left out; a note
// struck again while it still sounds is released first; the notes still sounding on a channel
// get their note-offs just before an All Sound Off or All Notes Off controller of that channel, at
// its time, and those still sounding after the last message at the time of the last message.
// Note-offs take the player's form (a note-on of velocity 0); every other message stays as it
// is, in its place.
PlayedMessages PairedNoteMessages(const PlayedMessages& messages);

inline constexpr int kSmfTicksPerQuarter = 500;
inline constexpr int kSmfMicrosecondsPerQuarter = 500000;

} // namespace orvante
