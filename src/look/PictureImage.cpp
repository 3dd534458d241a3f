/*
 * Draws a picture through a pixmap rendered at device resolution. paintEvent rebuilds that pixmap
 * when the size or scaling differs, and otherwise only copies it to the widget.
 */
#include "look/PictureImage.h"

#include <QPainter>

namespace orvante {

PictureImage::PictureImage(QWidget* parent, ArtPicture picture)
    : QWidget(parent), m_picture(std::move(picture)) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void PictureImage::setPicture(const ArtPicture& picture) {
    m_picture = picture;
    // paintEvent compares size and scaling but not the picture, so the old pixmap must be dropped
    // here.
    m_cache = QPixmap();
    update();
}

void PictureImage::paintEvent(QPaintEvent*) {
    if (m_picture.isNull() || width() <= 0 || height() <= 0) {
        return;
    }
    const qreal scale = devicePixelRatioF();
    const QSize device(qRound(width() * scale), qRound(height() * scale));
    if (m_cache.size() != device || !qFuzzyCompare(m_cache.devicePixelRatio(), scale)) {
        m_cache = QPixmap(device);
        // A new pixmap's contents are undefined until filled; transparent keeps whatever lies
        // behind visible around the drawing.
        m_cache.fill(Qt::transparent);
        m_cache.setDevicePixelRatio(scale);
        QPainter render(&m_cache);
        render.setRenderHint(QPainter::Antialiasing);
        m_picture.paint(render, QRectF(0, 0, width(), height()));
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_cache);
}

} // namespace orvante
