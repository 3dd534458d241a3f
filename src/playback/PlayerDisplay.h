#pragma once

#include <QString>

namespace orvante {

// What the score player shows while it plays: the column-number labels, the note counter and
// the page scroll of the staves. The player calls it from the thread its clock ticks on; the
// window's side (QueuedPlayerDisplay) carries each call over to the window's thread.
class PlayerDisplay {
public:
    virtual ~PlayerDisplay() = default;

    // Column-number labels: Num(index) names column index + 1. Red marks the column being
    // played; light green is the normal background. An index without a label is ignored.
    virtual void setNumLabelRed(int index, bool red) = 0;
    // The note counter Label2.
    virtual void setNoteCounter(const QString& text) = 0;
    // The Scroll switch ScrollX.
    virtual bool scrollOn() const = 0;
    // Scrolls the staves forward by the columns in LineX.
    virtual void ScrollStaffRight() = 0;
    // The player starts counting afresh (Play): what an earlier playback still has on its way to
    // the screen is not shown any more.
    virtual void discardPending() {}
};

// Num(c) red, then Num(c - 1) light green.
inline void MarkPlayingColumn(PlayerDisplay& display, int c) {
    display.setNumLabelRed(c, true);
    display.setNumLabelRed(c - 1, false);
}

// Num(c - 1), Num(c) and Num(c + 1) light green.
inline void ClearColumnMarks(PlayerDisplay& display, int c) {
    display.setNumLabelRed(c - 1, false);
    display.setNumLabelRed(c, false);
    display.setNumLabelRed(c + 1, false);
}

} // namespace orvante
