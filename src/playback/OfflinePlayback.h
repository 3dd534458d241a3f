#pragma once

#include "playback/PlayedMessage.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace orvante {

class ScoreDocument;

// The settings of the boxes a score is played with, as texts typed into them (unset: as at
// start-up, and the selection as loading the file sets it).
struct PlaybackSettings {
    std::optional<QString> tempo;                      // Text6
    std::optional<std::array<bool, 4>> voices;         // Check1..Check4
    std::optional<std::array<QString, 4>> instruments; // Inst(1..4)
    std::optional<std::array<QString, 4>> octaves;     // OctSet(1..4)
    std::optional<QString> first;                      // Text3
    std::optional<QString> last;                       // Text4
};

// Applies the settings to the document through its boxes, so each value meets the check its box
// applies. Returns one line per value that the box replaced ("--tempo: 900 became 125").
QStringList ApplyPlaybackSettings(ScoreDocument& document, const PlaybackSettings& settings);

struct OfflinePlaybackResult {
    PlayedMessages messages;
    int columnsPlayed = 0;
    // The player halted on a column of 0 ms (a tempo or beat that makes it 0): the playback was
    // stopped there as Stop would stop it.
    bool halted = false;
};

// Plays the document as the Play command plays the score, on a virtual clock that jumps from
// tick to tick: the same program changes, ticks, note offs and ons, end rules and final silence,
// each message at its ideal time from the Play command.
OfflinePlaybackResult PlayOffline(ScoreDocument& document);

} // namespace orvante
