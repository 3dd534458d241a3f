/*
 * Turns mouse events into face, pressed and tip values, without touching a widget. Down, up and
 * move handlers set the faces and label flags, and the move handlers pass their tip to showTip.
 * The caller supplies the stop caption and tip permission with each call, so neither is stored
 * here.
 */
#include "recording/RecordWindowLooks.h"

namespace orvante {

// A label stands pressed between its own mouse down and up: pressing and releasing any number
// of times always brings it back to where it was.

void RecordWindowLooks::label1Down() {
    m_recFace = FaceLook::Pressed;
    m_label1Pressed = true;
}

// With the stop caption showing, the label comes back up but the face keeps its look: after
// label1Down() and label1Up(true) it is still Pressed.
void RecordWindowLooks::label1Up(bool stopShown) {
    m_label1Pressed = false;
    if (!stopShown) {
        m_recFace = FaceLook::Raised;
    }
}

// While the stop caption shows, moving over the label must not turn the pressed face into Hover,
// so nothing changes and no tip appears.
void RecordWindowLooks::label1Move(bool stopShown, bool tipsAllowed) {
    if (stopShown) {
        return;
    }
    m_recFace = FaceLook::Hover;
    showTip(RecordTips::startStop(), tipsAllowed);
}

void RecordWindowLooks::label2Down() {
    m_closeFace = FaceLook::Pressed;
    m_label2Pressed = true;
}

void RecordWindowLooks::label2Up() {
    m_closeFace = FaceLook::Raised;
    m_label2Pressed = false;
}

void RecordWindowLooks::label2Move(bool tipsAllowed) {
    m_closeFace = FaceLook::Hover;
    showTip(RecordTips::close(), tipsAllowed);
}

void RecordWindowLooks::image2Down() {
    m_infoFace = FaceLook::Pressed;
    m_image2Pressed = true;
}

void RecordWindowLooks::image2Up() {
    m_infoFace = FaceLook::Raised;
    m_image2Pressed = false;
}

void RecordWindowLooks::image2Move(bool tipsAllowed) {
    m_infoFace = FaceLook::Hover;
    showTip(RecordTips::info(), tipsAllowed);
}

// Leaving a button is noticed only here, by the pointer reaching the background, so all three
// faces are raised together.
void RecordWindowLooks::backgroundMove(bool stopShown, bool tipsAllowed) {
    if (stopShown) {
        return;
    }
    m_closeFace = FaceLook::Raised;
    m_infoFace = FaceLook::Raised;
    m_recFace = FaceLook::Raised;
    showTip(RecordTips::drag(), tipsAllowed);
}

void RecordWindowLooks::fileBoxMove(bool tipsAllowed) {
    showTip(RecordTips::fileBox(), tipsAllowed);
}

void RecordWindowLooks::formatListMove(bool tipsAllowed) {
    showTip(RecordTips::formatList(), tipsAllowed);
}

// When tips are not allowed, a strip already showing keeps its text and timer.
void RecordWindowLooks::showTip(const QString& text, bool tipsAllowed) {
    if (!tipsAllowed) {
        return;
    }
    m_tipText = text;
    m_tipVisible = true;
    m_tipTimerEnabled = true;
}

void RecordWindowLooks::hideTip() {
    m_tipVisible = false;
    m_tipTimerEnabled = false;
}

} // namespace orvante
