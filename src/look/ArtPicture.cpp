/*
 * Wraps a shared SVG renderer that draws straight to a painter or into a new image. Copies of a
 * picture share one renderer, and without one paint does nothing and the natural size is invalid.
 */
#include "look/ArtPicture.h"

#include <QPainter>
#include <QSvgRenderer>

namespace orvante {

ArtPicture::ArtPicture(std::shared_ptr<QSvgRenderer> renderer) : m_renderer(std::move(renderer)) {}

QSize ArtPicture::naturalSize() const {
    return m_renderer ? m_renderer->defaultSize() : QSize();
}

void ArtPicture::paint(QPainter& painter, const QRectF& target) const {
    if (m_renderer) {
        m_renderer->render(&painter, target);
    }
}

QImage ArtPicture::toImage(QSize size, qreal scale, QRgb background) const {
    const QSize device(qRound(size.width() * scale), qRound(size.height() * scale));
    QImage image(device, QImage::Format_RGB32);
    image.fill(background);
    // With the ratio set before the painter opens, drawing uses logical units: size 10x20 at scale
    // 1.5 gives 15x30 device pixels, yet the target stays 10x20.
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

} // namespace orvante
