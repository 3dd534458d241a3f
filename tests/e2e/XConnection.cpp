/*
 * Asks an X server directly about windows and sends it key presses and close requests, over one
 * connection opened in the constructor and closed in the destructor. When the display did not
 * open, the queries and actions return their empty value (nullopt, false or 0). Xlib queues
 * requests, so the methods that act on the server end with XSync, which waits until the server has
 * taken them. Counting maps takes two calls in order: one selects the events and clears the count,
 * the other collects what has arrived since.
 */
#include "XConnection.h"

#include <QByteArray>
#include <QRect>
#include <chrono>
// The X headers come last: their macros (None, Bool, Status ...) clash with other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>

namespace orvante::e2e {

namespace {

// A window that has gone is an answer here ("not mapped"), not a reason to end the test process,
// which is what Xlib's own handler does.
int ignoreErrors(Display*, XErrorEvent*) {
    // Returning lets the failed Xlib call come back with zero or null, which the methods below
    // test for.
    return 0;
}

} // namespace

XConnection::XConnection(const QString& display)
    : m_display(XOpenDisplay(display.toLocal8Bit().constData())) {
    // The handler belongs to the whole process, not to this connection, and stays in place after
    // the object is gone.
    XSetErrorHandler(&ignoreErrors);
}

// Only the key itself is pressed, no modifier: a keysym that needs Shift, such as "A", reaches the
// program as the unshifted key.
std::optional<XConnection::Moment> XConnection::pressKey(const char* keysym) {
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (m_display == nullptr ||
        XTestQueryExtension(m_display, &eventBase, &errorBase, &major, &minor) == 0) {
        return std::nullopt;
    }
    const KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(keysym));
    // Zero means that no key of the server's keymap gives this keysym.
    if (code == 0) {
        return std::nullopt;
    }
    const auto now = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    Moment moment{now(), 0.0};
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XSync(m_display, False);
    // Read before the release is sent, so the interval covers the press alone.
    moment.after = now();
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    XSync(m_display, False);
    return moment;
}

XConnection::~XConnection() {
    if (m_display != nullptr) {
        XCloseDisplay(m_display);
    }
}

std::optional<QRegion> XConnection::boundingShape(WindowId window) const {
    if (m_display == nullptr) {
        return std::nullopt;
    }
    int eventBase = 0;
    int errorBase = 0;
    if (XShapeQueryExtension(m_display, &eventBase, &errorBase) == 0) {
        return std::nullopt;
    }
    int boundingShaped = 0;
    int clipShaped = 0;
    int x = 0;
    int y = 0;
    int clipX = 0;
    int clipY = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned clipWidth = 0;
    unsigned clipHeight = 0;
    // Extents come first because they tell an unshaped window from a shaped one; the rectangle
    // list alone would not.
    if (XShapeQueryExtents(m_display, window, &boundingShaped, &x, &y, &width, &height, &clipShaped,
                           &clipX, &clipY, &clipWidth, &clipHeight) == 0 ||
        boundingShaped == 0) {
        return std::nullopt;
    }
    int count = 0;
    int ordering = 0;
    XRectangle* rectangles =
        XShapeGetRectangles(m_display, window, ShapeBounding, &count, &ordering);
    // A shape without rectangles gives an empty region, which differs from nullopt.
    QRegion region;
    for (int i = 0; i < count; ++i) {
        const XRectangle& r = rectangles[i];
        region += QRect(r.x, r.y, r.width, r.height);
    }
    if (rectangles != nullptr) {
        XFree(rectangles);
    }
    return region;
}

// IsViewable also needs every ancestor to be mapped: a mapped child of an unmapped parent counts
// as not mapped here.
bool XConnection::isMapped(WindowId window) const {
    XWindowAttributes attributes{};
    return m_display != nullptr && XGetWindowAttributes(m_display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

std::optional<QRgb> XConnection::pixel(WindowId window, QPoint at) const {
    if (m_display == nullptr) {
        return std::nullopt;
    }
    // Fails for a window that is not viewable or a point outside it, and then returns null.
    XImage* image = XGetImage(m_display, window, at.x(), at.y(), 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return std::nullopt;
    }
    const unsigned long value = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    // Expects eight bits per channel with red highest: 0x336699 gives 51, 102, 153.
    return qRgb(static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>(value & 0xFF));
}

std::optional<QString> XConnection::windowClass(WindowId window) const {
    XClassHint hint{nullptr, nullptr};
    if (m_display == nullptr || XGetClassHint(m_display, window, &hint) == 0) {
        return std::nullopt;
    }
    const QString both = QString::fromLocal8Bit(hint.res_name ? hint.res_name : "") +
                         QLatin1Char('/') +
                         QString::fromLocal8Bit(hint.res_class ? hint.res_class : "");
    // Xlib allocated both strings for the caller; they are freed only after being copied into the
    // result.
    XFree(hint.res_name);
    XFree(hint.res_class);
    return both;
}

void XConnection::watchTopLevelMaps() {
    if (m_display == nullptr) {
        return;
    }
    // On the root window this mask reports changes to its direct children, whichever client owns
    // them.
    XSelectInput(m_display, XDefaultRootWindow(m_display), SubstructureNotifyMask);
    // The sync also ensures that the selection is in force on return. It drops every event queued
    // on this connection, not just maps.
    XSync(m_display, True); // forget whatever happened before
    m_maps = 0;
}

int XConnection::topLevelMapsSinceWatch() {
    if (m_display == nullptr) {
        return 0;
    }
    XSync(m_display, False);
    // The mask also brings creations, moves and unmaps, so the queue is emptied and only maps are
    // counted. The count is a running total: two maps, then one more, give 2 and then 3. A window
    // mapped twice counts twice.
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == MapNotify) {
            ++m_maps;
        }
    }
    return m_maps;
}

bool XConnection::requestClose(WindowId window) const {
    if (!m_display) {
        return false;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(window);
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With no event mask the event goes to the client that created the window. True means that the
    // message was sent, not that the window has closed.
    const Status sent =
        XSendEvent(m_display, static_cast<Window>(window), False, NoEventMask, &event);
    XSync(m_display, False);
    return sent != 0;
}

} // namespace orvante::e2e
