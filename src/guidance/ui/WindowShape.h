#pragma once

#include <QImage>
#include <QRegion>

class QPainter;
class QWidget;

namespace orvante {

class ArtPicture;

inline constexpr QRgb kShapeTransparent = 0xFFFFFF; // pure white, compared without alpha

// The window region of a picture drawn at a window's top-left corner: the picture's
// rectangle with every run of transparent-coloured pixels of every row cut out, one
// one-pixel-high rectangle per run. Coordinates are the picture's pixels. A null picture
// gives a null region ("no region": the window stays rectangular).
QRegion MakeWindowRegion(const QImage& picture, QRgb transparent = kShapeTransparent);

// Cuts `window` to the shape of `picture` (its background picture at logical size): clicks
// outside the shape go to what lies behind. The window also gets a transparent background, so
// that nothing is drawn outside the shape where the window system takes the region for the
// clicks alone (Wayland); call it before the window is first shown.
void ShapeWindow(QWidget& window, const QImage& picture);

// Paints a shaped window's background: white inside the window's shape (its mask, or the whole
// window when it has none) with `picture` stretched over the window on it; outside the shape
// the window stays transparent.
void PaintShapedBackground(QPainter& painter, const QWidget& window, const ArtPicture& picture);

} // namespace orvante
