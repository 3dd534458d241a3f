#pragma once

#include "guidance/CaptionTable.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QAbstractButton;
class QWidget;

namespace orvante {

class CaptionTip;

// Shows the captions of the main window. It watches the pointer over every widget inside the
// window and, when a widget's objectName (and index, for control arrays) has a row in the
// caption table, places and fills the tip. Array elements are named either "Name(3)" or "Name"
// with the dynamic property "index" set to 3. Elements that are drawn rather than being widgets
// (column numbers, beat boxes) report themselves through showCaptionFor().
class CaptionController : public QObject {
    Q_OBJECT
public:
    using CaptionsOn = std::function<bool()>;

    // `window` is the main window (its client area, the central widget of a QMainWindow, holds
    // the tip). Without `captionsOn` the check box "CapCheck" inside the window is read.
    explicit CaptionController(QWidget* window, CaptionsOn captionsOn = {});
    ~CaptionController() override;

    CaptionTip& tip() const { return m_tip; }
    QWidget* client() const { return m_client; }

    // The caption of control `name` (index kNoIndex when it is no array element) at `geometry`,
    // if it has one and captions are on. Returns whether it was shown.
    bool showCaptionFor(const QString& name, int index, const CaptionGeometry& geometry,
                        CaptionTrigger trigger = CaptionTrigger::PointerMove);

    // The caption of a column element drawn in a scrolling strip (the column numbers "Num" above
    // voice 1 and the beat boxes "TimeX".."TimeX4"), from its left edge inside its strip in
    // twips, which scrolling does not change. Only voice 1's beat boxes have a caption; their
    // captions stand below voice 1's strip, whose top (in twips) is captionTop.
    bool showStripCaption(const QString& name, int index, int stripLeft, int captionTop);

    bool captionsOn() const;

    // The name and index a widget answers to.
    struct ControlName {
        QString name;
        int index = kNoIndex;
    };
    static ControlName controlNameOf(const QObject* widget);
    // Where `widget` lies, in twips, for the caption rules.
    CaptionGeometry geometryOf(const QWidget* widget) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pointerOver(QWidget* widget);
    void focusOn(QWidget* widget);
    void trackPointer(QWidget* root);
    void watchControl(QWidget* widget);

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_client;
    CaptionTip& m_tip;      // a child of the window's client area, so it goes with it...
    bool m_tipAlive = true; // ...and this says whether it still exists
    CaptionsOn m_captionsOn;
    mutable QPointer<QAbstractButton> m_capCheck;
};

} // namespace orvante
