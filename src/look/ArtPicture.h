#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <memory>

class QPainter;
class QSvgRenderer;

namespace orvante {

// One piece of the program's artwork: a vector drawing that renders crisply at any size and
// screen scaling. An empty picture draws nothing.
class ArtPicture {
public:
    ArtPicture() = default;
    explicit ArtPicture(std::shared_ptr<QSvgRenderer> renderer);

    bool isNull() const { return !m_renderer; }
    QSize naturalSize() const;

    void paint(QPainter& painter, const QRectF& target) const;

    // The drawing on an opaque background at `size` logical pixels times `scale` device pixels.
    QImage toImage(QSize size, qreal scale = 1.0, QRgb background = 0xFFFFFFFF) const;

private:
    std::shared_ptr<QSvgRenderer> m_renderer;
};

} // namespace orvante
