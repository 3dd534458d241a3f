#pragma once

#include <QString>
#include <vector>

namespace orvante::test {

// A disc image: a .cue sheet and its .bin of 16-bit stereo audio, one tone per track.
struct DiscTrack {
    double hz = 0.0;   // 0 for silence
    int sectors = 75;  // 75 sectors make one second
    bool audio = true; // false: a data track
};
// Writes dir/name.cue and dir/name.bin; returns the cue sheet's path.
QString WriteDiscImage(const QString& dir, const QString& name,
                       const std::vector<DiscTrack>& tracks);

} // namespace orvante::test
