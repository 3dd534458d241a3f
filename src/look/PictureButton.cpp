/*
 * Runs a family of picture buttons from one event filter installed on their icons, frames and
 * backdrops. The filter works out which widget the mouse event belongs to and passes icon events
 * to press, release or hoverIcon, which change the frame's picture through setLook; press and
 * release also shift the icon through placeIcon. The family shares one pressed index and one
 * pressed mouse button, so at most one of its buttons is down at a time.
 */
#include "look/PictureButton.h"

#include "look/PictureImage.h"
#include "look/Twips.h"

#include <QEvent>
#include <QMouseEvent>
#include <algorithm>

namespace orvante {

namespace {
// Less than the 15 twips of a logical pixel, so rounding decides the visible shift: a left edge of
// 30 twips is pixel 2, and 40 twips becomes pixel 3.
constexpr int kPressOffsetTwips = 10;
} // namespace

PictureButtonFamily::PictureButtonFamily(QString iconName, QString frameName, FrameLooks looks,
                                         ButtonTrigger trigger, QObject* parent)
    : QObject(parent), m_iconName(std::move(iconName)), m_frameName(std::move(frameName)),
      m_looks(std::move(looks)), m_trigger(trigger) {}

QString PictureButtonFamily::indexedName(const QString& base, int index) {
    return QStringLiteral("%1(%2)").arg(base).arg(index);
}

void PictureButtonFamily::addButton(int index, QWidget* parent, const QRect& iconTwips,
                                    const QRect& frameTwips, const ArtPicture& icon) {
    Button button;
    button.iconTwips = iconTwips;
    button.frame = new PictureImage(parent, m_looks.raised);
    button.frame->setObjectName(indexedName(m_frameName, index));
    button.frame->setGeometry(
        twipsRect(frameTwips.x(), frameTwips.y(), frameTwips.width(), frameTwips.height()));
    // Without tracking, Qt sends move events only while a mouse button is held, and hovering would
    // go unnoticed.
    button.frame->setMouseTracking(true);
    button.frame->installEventFilter(this);
    // The event filter reads this property to find the button a widget belongs to.
    button.frame->setProperty("index", index);

    button.icon = new PictureImage(parent, icon);
    button.icon->setObjectName(indexedName(m_iconName, index));
    button.icon->setMouseTracking(true);
    button.icon->installEventFilter(this);
    button.icon->setProperty("index", index);
    button.icon->setCursor(Qt::PointingHandCursor);

    // The entry must be stored before placeIcon runs, because placeIcon looks the button up by
    // index.
    m_buttons.insert(index, button);
    placeIcon(index, false);
    button.frame->show();
    button.icon->show();
    // Icon and frame are siblings, so the icon has to be on top to be seen and to receive the
    // mouse.
    button.icon->raise();
}

void PictureButtonFamily::raiseOnHover(QWidget* backdrop, QList<int> indices) {
    backdrop->setMouseTracking(true);
    backdrop->installEventFilter(this);
    // Repeated calls for the same backdrop add to its list instead of replacing it.
    m_backdrops[backdrop] += indices;
}

void PictureButtonFamily::setLook(int index, FrameLook look) {
    const auto it = m_buttons.find(index);
    // Unknown indices are ignored, which lets hoverIcon pass the neighbours of the first and last
    // button unchecked. An unchanged look returns early and avoids a needless repaint on every
    // mouse move.
    if (it == m_buttons.end() || it->look == look) {
        return;
    }
    it->look = look;
    if (it->frame) {
        it->frame->setPicture(look == FrameLook::Pressed ? m_looks.pressed
                              : look == FrameLook::Hover ? m_looks.hover
                                                         : m_looks.raised);
    }
}

FrameLook PictureButtonFamily::look(int index) const {
    const auto it = m_buttons.constFind(index);
    return it == m_buttons.constEnd() ? FrameLook::Raised : it->look;
}

PictureImage* PictureButtonFamily::icon(int index) const {
    const auto it = m_buttons.constFind(index);
    return it == m_buttons.constEnd() ? nullptr : it->icon.data();
}

PictureImage* PictureButtonFamily::frame(int index) const {
    const auto it = m_buttons.constFind(index);
    return it == m_buttons.constEnd() ? nullptr : it->frame.data();
}

QList<int> PictureButtonFamily::indices() const {
    QList<int> keys = m_buttons.keys();
    // QHash keeps its keys in no particular order, so they are sorted for the caller.
    std::sort(keys.begin(), keys.end());
    return keys;
}

void PictureButtonFamily::placeIcon(int index, bool pressed) {
    // operator[] would create an entry for an unknown index; the callers here pass only indices
    // already in the table.
    const Button& button = m_buttons[index];
    if (!button.icon) {
        return;
    }
    const int offset = pressed ? kPressOffsetTwips : 0;
    const QRect& r = button.iconTwips;
    button.icon->setGeometry(twipsRect(r.x() + offset, r.y() + offset, r.width(), r.height()));
}

void PictureButtonFamily::press(int index, Qt::MouseButton mouseButton) {
    if (m_pressedIndex != -1) {
        return; // another button of the mouse is already down on a picture button
    }
    m_pressedIndex = index;
    m_pressedButton = mouseButton;
    setLook(index, FrameLook::Pressed);
    placeIcon(index, true);
    if (m_trigger == ButtonTrigger::Press) {
        // Emitted after the state is set, so a directly connected slot already sees
        // isPressed(index) as true.
        emit activated(index);
    }
}

void PictureButtonFamily::release(int index, Qt::MouseButton mouseButton) {
    // Only the mouse button that began the press can end it; releasing another one meanwhile
    // changes nothing.
    if (m_pressedIndex != index || m_pressedButton != mouseButton) {
        return;
    }
    m_pressedIndex = -1;
    m_pressedButton = Qt::NoButton;
    setLook(index, FrameLook::Raised);
    placeIcon(index, false);
    if (m_trigger == ButtonTrigger::Release) {
        // The press is already cleared here, so a directly connected slot sees the button as up.
        emit activated(index);
    }
}

void PictureButtonFamily::hoverIcon(int index) {
    // Also while held down: the frame shows the hover look, and the icon stays pressed in.
    setLook(index - 1, FrameLook::Raised);
    setLook(index + 1, FrameLook::Raised);
    setLook(index, FrameLook::Hover);
}

bool PictureButtonFamily::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseMove && type != QEvent::MouseButtonDblClick) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);

    if (const auto backdrop = m_backdrops.constFind(watched); backdrop != m_backdrops.constEnd()) {
        if (type == QEvent::MouseMove) {
            for (int i : *backdrop) {
                // The held button keeps its look while the pointer crosses the backdrop.
                if (i != m_pressedIndex) {
                    setLook(i, FrameLook::Raised);
                }
            }
        }
        return false;
    }

    const QVariant indexProperty = watched->property("index");
    if (!indexProperty.isValid()) {
        return false;
    }
    const int index = indexProperty.toInt();
    const auto it = m_buttons.constFind(index);
    if (it == m_buttons.constEnd()) {
        return false;
    }
    // The index property alone does not prove that the widget is ours, so its pointer is compared
    // with the stored frame, and below with the icon.
    if (watched == it->frame.data()) {
        if (type == QEvent::MouseMove && m_frameHoverRaises && m_pressedIndex != index) {
            setLook(index, FrameLook::Raised);
        }
        return false;
    }
    if (watched != it->icon.data()) {
        return false;
    }
    switch (type) {
    case QEvent::MouseButtonPress:
    // Qt sends a double-click event in place of the second press, so without this case the release
    // that follows would find nothing pressed.
    case QEvent::MouseButtonDblClick: // a quick second click presses again
        press(index, mouse->button());
        return true;
    case QEvent::MouseButtonRelease:
        release(index, mouse->button());
        return true;
    case QEvent::MouseMove:
        hoverIcon(index);
        return true;
    default:
        return false;
    }
}

} // namespace orvante
