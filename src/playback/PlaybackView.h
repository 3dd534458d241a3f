#pragma once

#include <QString>

namespace orvante {

// What the score player and the play commands see of the main window: the column-number labels,
// the note counter, the staves' scrolling and lock, and the source selectors of the control
// panel. The main window implements it; tests and the command line use their own.
class PlaybackView {
public:
    virtual ~PlaybackView() = default;

    // Column-number labels: Num(index) names column index + 1. Red marks the column being
    // played; light green is the normal background. An index without a label is ignored.
    virtual void setNumLabelRed(int index, bool red) = 0;
    // The note counter Label2.
    virtual void setNoteCounter(const QString& text) = 0;
    // The Scroll switch ScrollX.
    virtual bool scrollOn() const = 0;
    // Scrolls the staves forward by the columns in LineX.
    virtual void ScrollStaffRight() = 0;
    // Runs the Lock handler, then selects Lock (deselecting the rest of the option group).
    virtual void lockStaves() = 0;
    // "CD Trk" (OptCD) selected.
    virtual bool cdSelected() const = 0;
    // The file-name box Text5, as typed: what decides the source.
    virtual QString fileNameText() const = 0;
    // The file on disk the box names, used only to open it (the box's text where they agree).
    virtual QString openFileName() const { return fileNameText(); }
    // The CD track box CDTrack, as typed.
    virtual QString cdTrackText() const = 0;
};

// Num(c) red, then Num(c - 1) light green.
void MarkPlayingColumn(PlaybackView& view, int c);
// Num(c - 1), Num(c) and Num(c + 1) light green.
void ClearColumnMarks(PlaybackView& view, int c);

} // namespace orvante
