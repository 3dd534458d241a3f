/*
 * Keeps a framed label in step with a caption state object. Showing, hiding and the timer's tick
 * each change the state first and then call sync(), which copies text, place, visibility and
 * countdown into the widgets. The widgets are not changed on their own, so the state remains the
 * one source of what is on screen.
 */
#include "guidance/ui/CaptionTip.h"

#include "guidance/CaptionTable.h"
#include "look/Twips.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QTimer>
#include <algorithm>

namespace orvante {

namespace {
const QColor kLightYellow(255, 255, 192);
}

CaptionTip::CaptionTip(QWidget* window) : QFrame(window) {
    setObjectName(QStringLiteral("LBack"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAutoFillBackground(true);
    QPalette boxPalette = palette();
    boxPalette.setColor(QPalette::Window, boxPalette.color(QPalette::Base));
    setPalette(boxPalette);

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("LInfo"));
    m_label->setAutoFillBackground(true);
    QPalette labelPalette = m_label->palette();
    labelPalette.setColor(QPalette::Window, kLightYellow);
    m_label->setPalette(labelPalette);
    // Without tracking, the label would get moves only while a mouse button is held, and crossing
    // the text would not hide the tip.
    m_label->setMouseTracking(true);
    m_label->installEventFilter(this);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer3"));
    m_timer->setInterval(kHideAfterMs);
    m_timer->setTimerType(Qt::PreciseTimer); // the five seconds are five seconds
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_state.timerTick();
        sync();
    });
    // Gives the new widgets the state's starting values before anything is shown.
    sync();
}

// Measured with the label's own font, so the state can size the box without knowing about fonts.
int CaptionTip::textWidth(const QString& text) const {
    return toTwips(m_label->fontMetrics().horizontalAdvance(text));
}

void CaptionTip::ShowCaption(const QString& text, int left, int top) {
    m_state.showCaption(text, textWidth(text), left, top);
    sync();
}

bool CaptionTip::showEntry(const CaptionEntry& entry, const CaptionGeometry& geometry,
                           bool captionsOn) {
    // When the state declines the caption, sync() is skipped and the widgets stay as they were.
    if (!m_state.showCaption(entry, geometry, textWidth(entry.text), captionsOn)) {
        return false;
    }
    sync();
    return true;
}

void CaptionTip::hideCaption() {
    m_state.pointerOverText();
    sync();
}

bool CaptionTip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_label && event->type() == QEvent::MouseMove) {
        hideCaption();
    }
    return QFrame::eventFilter(watched, event);
}

void CaptionTip::sync() {
    const int border = frameWidth();
    const int textHeight = m_label->fontMetrics().height();
    m_label->setText(m_state.text());
    // The label sits inside the border, and its width is the box's less the text margin, taken in
    // twips before the conversion to pixels.
    m_label->setGeometry(border, border, twips(m_state.width() - kTipTextMargin), textHeight);
    // The box keeps its height unless the label's font needs more room.
    const int height = std::max(twips(m_state.height()), textHeight + 2 * border);
    setGeometry(twips(m_state.left()), twips(m_state.top()), twips(m_state.width()), height);
    if (m_state.isVisible()) {
        raise(); // above every other control of the window, also those made later
    }
    setVisible(m_state.isVisible());
    // Calling start() on an active QTimer would begin its interval again. The timer repeats, so it
    // runs until the state no longer wants it.
    if (m_state.isTimerEnabled() && !m_timer->isActive()) {
        m_timer->start(); // a running countdown is left alone
    } else if (!m_state.isTimerEnabled()) {
        m_timer->stop();
    }
}

} // namespace orvante
