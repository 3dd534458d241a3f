#include "guidance/ui/CaptionController.h"

#include "guidance/ui/CaptionTip.h"
#include "look/Twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QRegularExpression>

namespace orvante {

namespace {

QWidget* clientOf(QWidget* window) {
    if (auto* main = qobject_cast<QMainWindow*>(window); main && main->centralWidget()) {
        return main->centralWidget();
    }
    return window;
}

bool hasCaptionOrFocusRule(const CaptionController::ControlName& n) {
    return findCaption(n.name, n.index) != nullptr || takesFocusUnderPointer(n.name);
}

} // namespace

CaptionController::CaptionController(QWidget* window, CaptionsOn captionsOn)
    : QObject(window), m_window(window), m_client(clientOf(window)),
      m_tip(*new CaptionTip(m_client)), m_captionsOn(std::move(captionsOn)) {
    setObjectName(QStringLiteral("CaptionController"));
    connect(&m_tip, &QObject::destroyed, this, [this] { m_tipAlive = false; });
    trackPointer(m_client);
    qApp->installEventFilter(this);
}

CaptionController::~CaptionController() {
    qApp->removeEventFilter(this);
}

CaptionController::ControlName CaptionController::controlNameOf(const QObject* widget) {
    ControlName n;
    const QString name = widget->objectName();
    static const QRegularExpression indexed(QStringLiteral("^(.+)\\((-?\\d+)\\)$"));
    if (const QRegularExpressionMatch m = indexed.match(name); m.hasMatch()) {
        n.name = m.captured(1);
        n.index = m.captured(2).toInt();
        return n;
    }
    n.name = name;
    bool ok = false;
    const int index = widget->property("index").toInt(&ok);
    if (ok) {
        n.index = index;
    }
    return n;
}

CaptionGeometry CaptionController::geometryOf(const QWidget* widget) const {
    CaptionGeometry g;
    const QPoint inWindow = widget->mapTo(m_client, QPoint(0, 0));
    g.windowLeft = toTwips(inWindow.x());
    g.windowTop = toTwips(inWindow.y());
    g.localLeft = toTwips(widget->x());
    g.localTop = toTwips(widget->y());
    if (const QWidget* parent = widget->parentWidget()) {
        g.parentTop = toTwips(parent->y());
    }
    return g;
}

bool CaptionController::captionsOn() const {
    if (m_captionsOn) {
        return m_captionsOn();
    }
    if (!m_capCheck && m_window) {
        m_capCheck = m_window->findChild<QAbstractButton*>(QStringLiteral("CapCheck"));
    }
    return !m_capCheck || m_capCheck->isChecked();
}

bool CaptionController::showCaptionFor(const QString& name, int index,
                                       const CaptionGeometry& geometry, CaptionTrigger trigger) {
    const CaptionEntry* entry = findCaption(name, index, trigger);
    return entry != nullptr && m_tipAlive && m_tip.showEntry(*entry, geometry, captionsOn());
}

bool CaptionController::showStripCaption(const QString& name, int index, int stripLeft,
                                         int captionTop) {
    CaptionGeometry g;
    g.localLeft = stripLeft;
    g.localTop = 0; // column numbers and beat boxes stand at the top of their strips
    g.parentTop = captionTop;
    return showCaptionFor(name, index, g);
}

bool CaptionController::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::FocusIn && type != QEvent::Polish &&
        type != QEvent::DragEnter) {
        return false;
    }
    if (!watched->isWidgetType() || !m_client || !m_tipAlive) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    if (!m_client->isAncestorOf(widget) || widget == &m_tip || m_tip.isAncestorOf(widget)) {
        return false; // the tip's own label hides it by itself
    }
    switch (type) {
    case QEvent::MouseMove:
        // One event per move, as the pointer goes: an arrival is not counted twice, so a left
        // edge that depends on the previous caption's width sees that caption's width.
        pointerOver(widget);
        break;
    case QEvent::FocusIn:
    case QEvent::DragEnter:
        // A control that names itself on focus does so too when something is dragged over it;
        // the drag is not accepted, so nothing is ever dropped there.
        focusOn(widget);
        break;
    case QEvent::Polish:
        // Controls created later (panels filled in afterwards) report their moves too.
        watchControl(widget);
        break;
    default:
        break;
    }
    return false;
}

void CaptionController::pointerOver(QWidget* widget) {
    // The control under the pointer is the nearest widget, from the one hit outwards, that the
    // caption rules know: a move over a control's inner part counts as a move over the control.
    // A disabled control takes no pointer moves: they belong to its container (so the beat
    // boxes of locked staves show nothing).
    for (QWidget* w = widget; w && w != m_client; w = w->parentWidget()) {
        const ControlName n = controlNameOf(w);
        if (!w->isEnabled() || !hasCaptionOrFocusRule(n)) {
            continue;
        }
        if (takesFocusUnderPointer(n.name)) {
            // A beat box under the pointer takes the keyboard, so typing replaces its value.
            if (auto* box = qobject_cast<QLineEdit*>(w)) {
                box->selectAll();
            }
            if (w->isEnabled() && w->focusPolicy() != Qt::NoFocus) {
                w->setFocus(Qt::MouseFocusReason);
            }
        }
        if (const CaptionEntry* entry = findCaption(n.name, n.index)) {
            m_tip.showEntry(*entry, geometryOf(w), captionsOn());
        }
        return;
    }
}

void CaptionController::focusOn(QWidget* widget) {
    const ControlName n = controlNameOf(widget);
    if (const CaptionEntry* entry = findCaption(n.name, n.index, CaptionTrigger::Focus)) {
        m_tip.showEntry(*entry, geometryOf(widget), captionsOn());
    }
}

void CaptionController::watchControl(QWidget* widget) {
    const ControlName n = controlNameOf(widget);
    if (hasCaptionOrFocusRule(n)) {
        widget->setMouseTracking(true);
    }
    if (findCaption(n.name, n.index, CaptionTrigger::Focus) != nullptr) {
        widget->setAcceptDrops(true); // so drags over it are reported
    }
}

void CaptionController::trackPointer(QWidget* root) {
    // Moves without a button held reach only widgets that track the pointer.
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        watchControl(w);
    }
}

} // namespace orvante
