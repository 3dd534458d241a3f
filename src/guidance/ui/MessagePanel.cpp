/*
 * Shows a message on a coloured panel and hides it again by timer. Messages may be sent directly
 * or, through the MIDI error entry, from another thread.
 */
#include "guidance/ui/MessagePanel.h"

#include "look/BgrColor.h"
#include "look/Twips.h"

#include <QLabel>
#include <QMetaObject>
#include <QTimer>

namespace orvante {

MessagePanel::MessagePanel(QWidget* parent)
    : QWidget(parent), m_label(new QLabel(QStringLiteral(" "), this)), m_timer(new QTimer(this)) {
    setObjectName(QStringLiteral("Picture10"));
    setAutoFillBackground(true);
    QPalette panel = palette();
    panel.setColor(QPalette::Window, bgrColor(kPanelBlue));
    setPalette(panel);

    m_label->setObjectName(QStringLiteral("Label11"));
    m_label->setGeometry(twipsRect(210, 60, 4845, 435));
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette text = m_label->palette();
    text.setColor(QPalette::WindowText, QColor(255, 255, 192));
    m_label->setPalette(text);
    QFont font = m_label->font();
    font.setBold(true);
    m_label->setFont(font);

    m_timer->setObjectName(QStringLiteral("Timer5"));
    m_timer->setInterval(kShowMilliseconds);
    connect(m_timer, &QTimer::timeout, this, &MessagePanel::hideTick);

    hide();
}

void MessagePanel::showMessage(const QString& text) {
    m_label->setText(text);
    show();
    raise();
    // If a second message comes 4 seconds after the first, it is seen for about 1 second, because
    // the first one's countdown goes on.
    if (!m_timer->isActive()) {
        m_timer->start();
    }
}

void MessagePanel::showMidiErrorText(const QString& text) {
    // On the panel's own thread this runs at once; from another it is queued for the panel's event
    // loop. The text is captured by value because the caller's string may be gone by then.
    QMetaObject::invokeMethod(this, [this, text] { showMessage(text); });
}

QString MessagePanel::text() const {
    return m_label->text();
}

void MessagePanel::hideTick() {
    hide();
    m_timer->stop();
}

} // namespace orvante
