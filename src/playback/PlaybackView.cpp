/*
 * Moves the red mark by colouring the new column first, and clears it around a position with both
 * neighbours.
 */
#include "playback/PlaybackView.h"

namespace orvante {

void MarkPlayingColumn(PlaybackView& view, int c) {
    view.setNumLabelRed(c, true);
    view.setNumLabelRed(c - 1, false);
}

void ClearColumnMarks(PlaybackView& view, int c) {
    view.setNumLabelRed(c - 1, false);
    view.setNumLabelRed(c, false);
    view.setNumLabelRed(c + 1, false);
}

} // namespace orvante
