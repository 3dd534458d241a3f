/*
 * Renders a widget without its mask into an image, then compares that image's alpha, pixel by
 * pixel, with a region.
 */
#include "support/ShapedWindowPixels.h"

#include <QWidget>

namespace orvante::test {

QImage PaintedWindow(QWidget& window) {
    QImage painted(window.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and those would count as paint.
    painted.fill(Qt::transparent);
    window.render(&painted, QPoint(), QRegion(),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
    return painted;
}

ShapeFit FitToShape(const QImage& painted, const QRegion& shape) {
    ShapeFit fit;
    const qreal scale = painted.devicePixelRatio();
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            const int alpha = qAlpha(painted.pixel(x, y));
            // The region is in logical units, the loop in device pixels: at a ratio of 2, pixel 5
            // belongs to logical 2.
            const QPoint logical(static_cast<int>(x / scale), static_cast<int>(y / scale));
            if (shape.contains(logical)) {
                fit.seeThroughInside += alpha != 255 ? 1 : 0;
            } else {
                ++fit.outside;
                fit.paintedOutside += alpha != 0 ? 1 : 0;
            }
        }
    }
    return fit;
}

} // namespace orvante::test
