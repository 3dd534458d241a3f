#pragma once

#include "guidance/CaptionRule.h"

#include <QString>

namespace orvante {

struct CaptionEntry;

// The caption tip of the main window as data: where the box is, how wide, whether it shows,
// its text, and whether its hide timer is enabled. The widget mirrors it; every rule about
// placing, widening, showing and hiding lives here. Positions and sizes are in twips.
class CaptionTipState {
public:
    int left() const { return m_left; }
    int top() const { return m_top; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    bool isVisible() const { return m_visible; }
    bool isTimerEnabled() const { return m_timerEnabled; }
    const QString& text() const { return m_text; }

    // Moves the box; its width stays.
    void place(int left, int top);
    // Sets the text, `textWidth` twips wide as shown: the box becomes that wide plus the margin
    // and shows; its left and top stay.
    void setText(const QString& text, int textWidth);
    // A timer that is already enabled keeps its countdown.
    void enableTimer() { m_timerEnabled = true; }

    // The caption of a table row for a control at `geometry`, in the row's order. Does nothing
    // and returns false when captions are off.
    bool showCaption(const CaptionEntry& entry, const CaptionGeometry& geometry, int textWidth,
                     bool captionsOn);
    // A text at a given place (the note names of note entry use it).
    void showCaption(const QString& text, int textWidth, int left, int top);

    // The hide timer's tick: hide and stop.
    void timerTick();
    // The pointer crosses the text: hide; the timer runs on and stops at its tick.
    void pointerOverText() { m_visible = false; }

private:
    int m_left = kTipStartLeft;
    int m_top = kTipStartTop;
    int m_width = kTipStartWidth;
    int m_height = kTipStartHeight;
    bool m_visible = false;
    bool m_timerEnabled = false;
    QString m_text;
};

} // namespace orvante
