#pragma once

#include <QImage>
#include <QRegion>

class QWidget;

namespace orvante::test {

// Everything a window and its controls paint, on a transparent image of the window's size, with
// nothing cut by the window's shape: what the desktop gets from a window system that takes the
// shape for clicks alone (Wayland).
QImage PaintedWindow(QWidget& window);

// How a painted window keeps to a shape: the pixels outside `shape` that are not fully
// transparent (the desktop would not show there) and those inside it that are not opaque.
struct ShapeFit {
    int paintedOutside = 0;
    int seeThroughInside = 0;
    int outside = 0; // pixels outside the shape in all
};
ShapeFit FitToShape(const QImage& painted, const QRegion& shape);

} // namespace orvante::test
