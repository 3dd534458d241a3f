/*
 * Derives a window's shape from its background picture and paints that background.
 * MakeWindowRegion scans the pixels, ShapeWindow sets the result as the window's mask, and
 * PaintShapedBackground reads that mask back as its clip, so the mask is the only state the steps
 * share.
 */
#include "guidance/ui/WindowShape.h"

#include "look/ArtPicture.h"

#include <QPainter>
#include <QWidget>

namespace orvante {

QRegion MakeWindowRegion(const QImage& picture, QRgb transparent) {
    if (picture.isNull()) {
        return {};
    }
    // The scan below reads each row as 32-bit QRgb values, so other formats are converted first.
    const QImage image = picture.format() == QImage::Format_RGB32
                             ? picture
                             : picture.convertToFormat(QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();
    const QRgb key = transparent & 0xFFFFFFu;
    QRegion region(0, 0, w, h);

    for (int y = 0; y < h; ++y) { // the row below the picture holds no transparent pixel
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const auto isTransparent = [&](int x) { return x < w && (row[x] & 0xFFFFFFu) == key; };
        int x = 0;
        // Each pass cuts one run. With w = 5 and columns 1 and 2 transparent, s stops at 1 and e
        // at 3, the cut is QRect(1, y, 2, 1) and x resumes at 4. Column w counts as not
        // transparent, which ends a run touching the right edge.
        while (x <= w) {
            int s = x;
            while (s <= w && !isTransparent(s)) {
                ++s;
            }
            if (s > w) {
                s = w + 1;
            }
            int e = s;
            while (e <= w && isTransparent(e)) {
                ++e;
            }
            if (s < e) {
                region -= QRect(s, y, e - s, 1);
            }
            x = e + 1; // column e is known not to be transparent
        }
    }
    return region;
}

void ShapeWindow(QWidget& window, const QImage& picture) {
    // Takes effect when the window is made: a window with an alpha channel.
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.setAutoFillBackground(false);
    const QRegion region = MakeWindowRegion(picture);
    if (region.isNull()) {
        window.clearMask();
    } else {
        window.setMask(region);
    }
}

void PaintShapedBackground(QPainter& painter, const QWidget& window, const ArtPicture& picture) {
    const QRegion shape = window.mask();
    painter.save();
    if (!shape.isEmpty()) {
        painter.setClipRegion(shape);
    }
    // White goes down before the picture, so it shows wherever the drawing leaves pixels
    // uncovered.
    painter.fillRect(window.rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    picture.paint(painter, QRectF(window.rect()));
    painter.restore();
}

} // namespace orvante
