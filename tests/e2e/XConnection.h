#pragma once

#include "XDoTool.h"

#include <QPoint>
#include <QRegion>
#include <QRgb>
#include <QString>
#include <optional>

struct _XDisplay; // Xlib's Display, without its header's macros

namespace orvante::e2e {

// A client connection to a display for what xdotool does not tell: a window's shape, whether it
// is mapped, and whether any window was mapped during a stretch of time.
class XConnection {
public:
    explicit XConnection(const QString& display);
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    bool isOpen() const { return m_display != nullptr; }

    // The window's bounding region in its own coordinates as the SHAPE extension holds it:
    // nullopt when no shape is set (the window is its whole rectangle) or it cannot be read.
    std::optional<QRegion> boundingShape(WindowId window) const;
    bool isMapped(WindowId window) const;
    // Asks a window to close as a window manager's close button does (WM_DELETE_WINDOW).
    bool requestClose(WindowId window) const;
    // The colour on screen of a pixel of a window (its own coordinates); nullopt when it cannot
    // be read.
    std::optional<QRgb> pixel(WindowId window, QPoint at) const;
    // The window's class (WM_CLASS) as "instance/class"; nullopt when it has none.
    std::optional<QString> windowClass(WindowId window) const;

    // Presses and releases a key (a keysym name such as "Return") as a keyboard would, through
    // the XTEST extension. The steady-clock seconds just before the press was sent and just
    // after the server had taken it (a round trip later); nullopt when it could not be sent.
    struct Moment {
        double before;
        double after;
    };
    std::optional<Moment> pressKey(const char* keysym);

    // From now on, counts the windows that any client maps at the top level of the screen.
    void watchTopLevelMaps();
    // The top-level maps since watchTopLevelMaps(), after a round trip to the server.
    int topLevelMapsSinceWatch();

private:
    ::_XDisplay* m_display = nullptr;
    int m_maps = 0;
};

} // namespace orvante::e2e
