#pragma once

#include <QWidget>

class QPainter;

namespace orvante {

// A strip that scrolls inside its staff container (a staff picture, the number strip or a beat
// strip). The strip's content is laid out in twips from its own left edge; the strip stands at
// a left edge (twips, possibly far to the left of the container) and has a width that grows as it
// scrolls right. Only the part inside the container is a widget, and only the exposed part of it
// is painted, so a strip of 100,000 columns costs what a strip of 34 does.
class ScrollingStrip : public QWidget {
    Q_OBJECT

public:
    ScrollingStrip(QWidget* container, int topTwips, int heightTwips);

    // Left edge and width of the strip, twips in the container.
    void setStrip(double left, double width);
    double stripLeft() const { return m_left; }
    double stripWidth() const { return m_width; }

    // Strip twips <-> this widget's pixels.
    double stripXAt(double widgetX) const;
    double widgetXOf(double stripX) const;
    // Pixel rectangle of a strip rectangle given in twips.
    QRect widgetRectOf(double left, double top, double width, double height) const;
    // The strip's x range (twips) that is on screen.
    double visibleFrom() const { return stripXAt(0); }
    double visibleTo() const { return stripXAt(width()); }

    // Repaints the strip's x range [from, to) (twips) where it is on screen.
    void updateStripRange(double from, double to);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    // Paints the strip's x range [from, to) with the painter set up in strip twips.
    virtual void paintStrip(QPainter& painter, double from, double to) = 0;
    // The widget moved or resized with the strip.
    virtual void stripMoved() {}

private:
    void place();

    double m_left = 0;
    double m_width = 0;
    int m_top;
    int m_height;
};

} // namespace orvante
