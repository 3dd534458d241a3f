/*
 * Shows a red label above its sibling widgets and owns the timer that drives WAV progress. The
 * media sources switch the label, its text and the timer through the WaveBadge interface, and each
 * timeout calls back through the tick handler; without a handler a timeout does nothing.
 */
#include "playback/ui/PlayingBadge.h"

#include "look/Twips.h"

namespace orvante {

PlayingBadge::PlayingBadge(QWidget* parent) : QLabel(QStringLiteral("Playing"), parent) {
    setObjectName(QStringLiteral("LablPlay"));
    QFont bold = font();
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    setFont(bold);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(255, 0, 0));
    colours.setColor(QPalette::WindowText, QColor(255, 255, 255));
    setPalette(colours);
    move(twipsPoint(4500, 540));
    resize(twipsSize(945, 255));
    adjustSize();
    hide();

    // As a member, the timer is destroyed before the QLabel base deletes its children. It takes
    // itself off the child list by then, so it is not deleted twice.
    m_timer2.setParent(this); // found among the window's timers (it leaves before the badge)
    m_timer2.setObjectName(QStringLiteral("Timer2"));
    m_timer2.setInterval(MediaSources::kProgressIntervalMs);
    connect(&m_timer2, &QTimer::timeout, this, [this] {
        if (m_tickHandler) {
            m_tickHandler();
        }
    });
}

void PlayingBadge::setBadgeVisible(bool visible) {
    setVisible(visible);
    if (visible) {
        raise();
    }
}

void PlayingBadge::setBadgeText(const QString& text) {
    setText(text);
    adjustSize();
}

// Enabling a timer that is already running starts its interval afresh.
void PlayingBadge::setProgressTimerEnabled(bool enabled) {
    if (enabled) {
        m_timer2.start();
    } else {
        m_timer2.stop();
    }
}

} // namespace orvante
