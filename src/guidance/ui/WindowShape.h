#pragma once

#include <QImage>
#include <QRegion>

class QWidget;

namespace orvante {

inline constexpr QRgb kShapeTransparent = 0xFFFFFF; // pure white, compared without alpha

// The window region of a picture drawn at a window's top-left corner: the picture's
// rectangle with every run of transparent-coloured pixels of every row cut out, one
// one-pixel-high rectangle per run. Coordinates are the picture's pixels. A null picture
// gives a null region ("no region": the window stays rectangular).
QRegion MakeWindowRegion(const QImage& picture, QRgb transparent = kShapeTransparent);

// Cuts `window` to the shape of `picture` (its background picture at logical size).
void ShapeWindow(QWidget& window, const QImage& picture);

} // namespace orvante
