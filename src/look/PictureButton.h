#pragma once

#include "look/ArtPicture.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;

namespace orvante {

class PictureImage;

// The three looks of a picture button's frame.
enum class FrameLook { Raised, Pressed, Hover };

// When a family's command runs: at the mouse press or at the release.
enum class ButtonTrigger { Press, Release };

struct FrameLooks {
    ArtPicture raised;
    ArtPicture pressed;
    ArtPicture hover;
};

// A family of picture buttons: icons lying on slightly larger frames, indexed alike
// (the toolbar ButPic/BTN, the round panel buttons BPic1/BTN1, the editing buttons BTI/BTS).
//
// Press (any mouse button) shows the pressed frame and moves the icon 10 twips right and
// down; release (delivered to the pressed icon wherever the pointer is) shows the raised frame
// and moves the icon back. `activated` is emitted at the press or at the release, as the
// family's trigger says. Moving over icon i raises the frames of its neighbours i-1 and i+1
// and shows frame i's hover look; moving over a registered backdrop raises the frames given.
class PictureButtonFamily : public QObject {
    Q_OBJECT
public:
    PictureButtonFamily(QString iconName, QString frameName, FrameLooks looks,
                        ButtonTrigger trigger, QObject* parent = nullptr);

    // Creates frame and icon of button `index` inside `parent` (rectangles in twips) and
    // names them e.g. "BTN(3)" and "ButPic(3)".
    void addButton(int index, QWidget* parent, const QRect& iconTwips, const QRect& frameTwips,
                   const ArtPicture& icon);

    // Moving over the frame's own margin raises it (the toolbar does this).
    void setFrameHoverRaises(bool raises) { m_frameHoverRaises = raises; }

    // Moving the pointer over `backdrop` raises the frames of these buttons.
    void raiseOnHover(QWidget* backdrop, QList<int> indices);

    void setLook(int index, FrameLook look);
    FrameLook look(int index) const;
    bool isPressed(int index) const { return m_pressedIndex == index; }

    PictureImage* icon(int index) const;
    PictureImage* frame(int index) const;
    QList<int> indices() const;

    static QString indexedName(const QString& base, int index);

signals:
    void activated(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Button {
        QPointer<PictureImage> icon;
        QPointer<PictureImage> frame;
        QRect iconTwips;
        FrameLook look = FrameLook::Raised;
    };

    void press(int index, Qt::MouseButton button);
    void release(int index, Qt::MouseButton button);
    void hoverIcon(int index);
    void placeIcon(int index, bool pressed);

    QString m_iconName;
    QString m_frameName;
    FrameLooks m_looks;
    ButtonTrigger m_trigger;
    bool m_frameHoverRaises = false;
    QHash<int, Button> m_buttons;
    QHash<QObject*, QList<int>> m_backdrops;
    int m_pressedIndex = -1;
    Qt::MouseButton m_pressedButton = Qt::NoButton;
};

} // namespace orvante
