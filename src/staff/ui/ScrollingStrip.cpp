/*
 * Shows a strip that may be far wider than its container through a widget covering only the
 * visible part. setStrip stores the strip's position in twips, place turns it into a clipped pixel
 * rectangle, and the mapping functions convert between widget pixels and strip twips. Derived
 * classes paint in strip twips and learn of moves through stripMoved.
 */
#include "staff/ui/ScrollingStrip.h"

#include "look/Twips.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace orvante {

namespace {

int pixelsOf(double twipsValue) {
    // Adding a half and rounding down treats both sides of zero alike, so edges don't jump when
    // they scroll past it.
    return static_cast<int>(std::floor(twipsValue / kTwipsPerPixel + 0.5));
}

} // namespace

ScrollingStrip::ScrollingStrip(QWidget* container, int topTwips, int heightTwips)
    : QWidget(container), m_top(topTwips), m_height(heightTwips) {
    // Qt won't erase the background, so paintStrip must cover the whole range it is given.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ScrollingStrip::setStrip(double left, double width) {
    m_left = left;
    m_width = width;
    place();
}

bool ScrollingStrip::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) {
        place();
    }
    return QWidget::event(event);
}

void ScrollingStrip::place() {
    const QWidget* container = parentWidget();
    // Without a parent there is nothing to clip against, so a very large width stands in.
    const int containerWidth = container != nullptr ? container->width() : 1 << 20;
    const int from = std::max(0, pixelsOf(m_left));
    // A strip 30000 twips wide at -3000 spans pixels -200 to 1800; in a container of 800 the
    // widget covers 0 to 800.
    const int to = std::min(containerWidth, pixelsOf(m_left + m_width));
    const QRect rect(from, twips(m_top), std::max(0, to - from), twips(m_height));
    if (rect != geometry()) {
        setGeometry(rect);
    }
    setVisible(rect.width() > 0);
    // Scrolling often leaves the clipped rectangle unchanged, so Qt would not repaint by itself.
    update();
    stripMoved();
}

double ScrollingStrip::stripXAt(double widgetX) const {
    // Uses the exact left position, not the rounded pixel: with the strip at -3000 and the widget
    // at 0, pixel 10 maps to 150 + 3000 = 3150.
    return (widgetX + x()) * kTwipsPerPixel - m_left;
}

double ScrollingStrip::widgetXOf(double stripX) const {
    return (stripX + m_left) / kTwipsPerPixel - x();
}

QRect ScrollingStrip::widgetRectOf(double left, double top, double width, double height) const {
    // Edges round outward, so a partly covered pixel belongs to the rectangle.
    const int x0 = static_cast<int>(std::floor(widgetXOf(left)));
    const int x1 = static_cast<int>(std::ceil(widgetXOf(left + width)));
    const int y0 = static_cast<int>(std::floor(top / kTwipsPerPixel));
    const int y1 = static_cast<int>(std::ceil((top + height) / kTwipsPerPixel));
    return {x0, y0, x1 - x0, y1 - y0};
}

void ScrollingStrip::updateStripRange(double from, double to) {
    const double lo = std::max(from, visibleFrom());
    const double hi = std::min(to, visibleTo());
    if (hi <= lo) {
        return;
    }
    // One extra pixel on each side covers edges that share a pixel with a neighbour.
    update(widgetRectOf(lo, 0, hi - lo, m_height).adjusted(-1, 0, 1, 0));
}

void ScrollingStrip::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect exposed = event->rect();
    painter.setClipRect(exposed);
    // Strip twips: x' = (x + left) / 15 - widget x.
    painter.translate(-x(), 0);
    painter.scale(1.0 / kTwipsPerPixel, 1.0 / kTwipsPerPixel);
    painter.translate(m_left, 0);
    // QRect's right is the last pixel inside, so adding 1 gives the true end of the range.
    paintStrip(painter, stripXAt(exposed.left()), stripXAt(exposed.right() + 1));
}

} // namespace orvante
