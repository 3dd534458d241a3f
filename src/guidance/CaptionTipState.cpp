/*
 * Turns a caption row, or a text with a given place, into the tip's position, width, text and
 * visibility, then enables the hide timer, whose tick hides the tip again.
 */
#include "guidance/CaptionTipState.h"

#include "guidance/CaptionTable.h"

namespace orvante {

void CaptionTipState::place(int left, int top) {
    m_left = left;
    m_top = top;
}

void CaptionTipState::setText(const QString& text, int textWidth) {
    m_text = text;
    m_width = textWidth + kTipTextMargin;
    m_visible = true;
}

bool CaptionTipState::showCaption(const CaptionEntry& entry, const CaptionGeometry& geometry,
                                  int textWidth, bool captionsOn) {
    if (!captionsOn) {
        return false;
    }
    if (entry.rule.order == CaptionOrder::TextThenPlace) {
        setText(entry.text, textWidth);
        // setText has already updated m_width, so a rule that subtracts the width uses the new
        // one.
        const CaptionPoint p = placeCaption(entry.rule, geometry, m_width);
        place(p.left, p.top);
    } else {
        // m_width still belongs to the previous text here, or is kTipStartWidth before the first
        // one.
        const CaptionPoint p = placeCaption(entry.rule, geometry, m_width);
        place(p.left, p.top);
        setText(entry.text, textWidth);
    }
    enableTimer();
    return true;
}

void CaptionTipState::showCaption(const QString& text, int textWidth, int left, int top) {
    place(left, top);
    setText(text, textWidth);
    enableTimer();
}

void CaptionTipState::timerTick() {
    m_visible = false;
    m_timerEnabled = false;
}

} // namespace orvante
