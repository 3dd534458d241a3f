#pragma once

#include <QtGlobal>
#include <deque>
#include <optional>

namespace orvante {

// Turns the input placements measured one after another (how far the input's frames lie from the
// engine's) into the one a recording uses. The middle one of the latest few is taken, so a single
// odd answer (the server between two updates) is not followed and a lasting change (the output
// fell behind) is, a few answers later. Answers also scatter by a few frames, and every change of
// the placement moves the input against the mix, which cuts a sound in two (a few frames doubled
// or left out): a change no larger than `SteadyFrames` keeps the placement as it was.
class PlacementFilter {
public:
    static constexpr qint64 SteadyFrames = 88; // 2 ms
    static constexpr std::size_t RecentKept = 5;

    // The placement to use after this answer.
    qint64 add(qint64 measured);
    void reset();

private:
    std::deque<qint64> m_recent;
    std::optional<qint64> m_placed;
};

} // namespace orvante
