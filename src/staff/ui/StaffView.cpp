/*
 * Paints one voice's staff from the score and turns pointer events into calls to note entry.
 * Positions reach a column through columnAtWidgetX, where 0 stands for no column. A press sets
 * either m_capturedColumn or m_pressedInPicture, and that choice directs all moves and presses
 * until the last button is up. Painting works in strip twips and reads head positions afresh each
 * time, so a change in the score needs only repaintColumns.
 */
#include "staff/ui/StaffView.h"

#include "look/Twips.h"
#include "score/PitchGrid.h"
#include "score/Score.h"
#include "staff/NoteEntry.h"
#include "staff/StaffLayout.h"
#include "staff/ui/StaffPalette.h"

#include <QDragMoveEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace orvante {

namespace {

// Clamped because the base class initialiser already indexes the layout tables with it: voice 0
// gives index 0 and voice 7 gives 3.
std::size_t voiceIndex(int voice) {
    return static_cast<std::size_t>(std::clamp(voice, 1, 4) - 1);
}

} // namespace

StaffView::StaffView(int voice, Score& score, NoteEntry& noteEntry, QWidget* container)
    : ScrollingStrip(container, StaffLayout::kStaffPicture[voiceIndex(voice)].top,
                     StaffLayout::kStaffPicture[voiceIndex(voice)].height),
      m_voice(voice), m_score(score), m_noteEntry(noteEntry) {
    setObjectName(QStringLiteral("P1"));
    setProperty("index", voice - 1);
    // Without tracking, moves would arrive only while a button is down, and neither the cursor nor
    // note entry would follow a plain hover.
    setMouseTracking(true);
    setAcceptDrops(true);
    m_lineRight.fill(StaffLayout::kLineRight[voiceIndex(voice)]);
}

void StaffView::setLineRight(const std::array<double, 5>& right) {
    // The editor sets this on every scroll, so an unchanged value must not cost a full repaint.
    if (right != m_lineRight) {
        m_lineRight = right;
        update();
    }
}

void StaffView::setImageWidth(double width) {
    if (width != m_imageWidth) {
        m_imageWidth = width;
        update();
    }
}

int StaffView::columnAtWidgetX(double x) const {
    const int column = StaffLayout::noteAreaColumnAt(stripXAt(x));
    // The layout knows no end of the score, so a column past the last one is turned into 0 here.
    return m_score.hasColumn(column) ? column : 0;
}

QRect StaffView::noteAreaRect(int column) const {
    return widgetRectOf(StaffLayout::noteAreaLeft(column), 0, StaffLayout::kNoteAreaWidth,
                        StaffLayout::kNoteAreaHeight);
}

QRect StaffView::headRect(int column) const {
    return widgetRectOf(StaffLayout::headLeft(column), m_score.headTop(m_voice, column),
                        StaffLayout::kHeadSize, StaffLayout::kHeadSize);
}

void StaffView::repaintColumns(int first, int last) {
    // An empty range is normal: it comes from a note count that did not change.
    if (first > last) {
        return;
    }
    // Runs from the first column's separator to the right edge of the last note area, so the
    // separators are redrawn too.
    updateStripRange(StaffLayout::separatorLeft(first),
                     StaffLayout::noteAreaLeft(last) + StaffLayout::kNoteAreaWidth);
}

const QPixmap& StaffView::headPicture(qreal ratio) {
    // Size in device pixels, rounded up. The picture is kept until this size changes, for example
    // when the window moves to a screen with another scale.
    const int size = static_cast<int>(std::ceil(twips(StaffLayout::kHeadSize) * ratio));
    if (m_head.isNull() || m_head.width() != size) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The half pixel inset leaves room for the outline, which is centred on the ellipse's
        // edge.
        const QRectF ball(0.5, 0.5, size - 1.0, size - 1.0);
        QRadialGradient shade(ball.left() + ball.width() * 0.35, ball.top() + ball.height() * 0.3,
                              ball.width() * 0.75);
        shade.setColorAt(0.0, QColor(255, 190, 180));
        shade.setColorAt(0.35, QColor(230, 20, 20));
        shade.setColorAt(1.0, QColor(120, 0, 0));
        p.setPen(QPen(QColor(110, 0, 0), 0.6 * ratio));
        p.setBrush(shade);
        p.drawEllipse(ball);
        p.end();
        // Set only after painting, since the ball is drawn in raw pixels; an earlier call would
        // scale the drawing as well.
        pixmap.setDevicePixelRatio(ratio);
        m_head = pixmap;
    }
    return m_head;
}

void StaffView::paintStrip(QPainter& painter, double from, double to) {
    const std::size_t vi = voiceIndex(m_voice);
    const double height = StaffLayout::kNoteAreaHeight;

    // Background colour, then the background picture (a soft wash) over its width.
    const QColor paper = colourOfBgr(StaffLayout::staffColour(m_voice));
    painter.fillRect(QRectF(from, 0, to - from, height), paper);
    // With an image width of 7905, an exposed range of 7000 to 9000 gets the wash up to 7905 and
    // plain paper beyond.
    const double imageTo = std::min(to, m_imageWidth);
    if (imageTo > from) {
        // Spans the full height in strip coordinates, so pieces painted at different times join
        // without a seam.
        QLinearGradient wash(0, 0, 0, height);
        wash.setColorAt(0.0, paper.lighter(104));
        wash.setColorAt(0.5, paper);
        wash.setColorAt(1.0, paper.darker(104));
        painter.fillRect(QRectF(from, 0, imageTo - from, height), wash);
    }

    // Separators, then the heads, column by column.
    const auto columns = StaffLayout::columnsIn(from, to, m_score.NoteCount());
    const QColor fill = colourOfBgr(StaffLayout::kSeparatorFill);
    const QColor border = colourOfBgr(StaffLayout::kSeparatorBorder);
    const int separatorTop = StaffLayout::kSeparatorTop[vi];
    const int separatorHeight = StaffLayout::kSeparatorHeight[vi];
    for (int c = columns.first; c <= columns.last; ++c) {
        const QRectF bar(StaffLayout::separatorLeft(c), separatorTop, StaffLayout::kSeparatorWidth,
                         separatorHeight);
        painter.fillRect(bar, border);
        // The inset is vertical only: the border colour shows as 15 twips at the top and bottom,
        // not at the sides.
        painter.fillRect(bar.adjusted(0, 15, 0, -15), fill);
    }
    const QPixmap& head = headPicture(devicePixelRatioF());
    // A second pass, so that no separator of a later column can cover a head.
    for (int c = columns.first; c <= columns.last; ++c) {
        const int top = m_score.headTop(m_voice, c);
        if (top + StaffLayout::kHeadSize <= 0 || top >= height) {
            continue; // at rest, above the picture
        }
        painter.drawPixmap(
            QRectF(StaffLayout::headLeft(c), top, StaffLayout::kHeadSize, StaffLayout::kHeadSize),
            head, QRectF(head.rect()));
    }

    // Staff lines in front of every column.
    QPen line(colourOfBgr(StaffLayout::kLineColour));
    // The width is in twips and, being non-cosmetic, goes through the painter's scale, which makes
    // the line one pixel thick.
    line.setWidthF(kTwipsPerPixel);
    line.setCosmetic(false);
    painter.setPen(line);
    const double lineLeft = StaffLayout::kLineLeft[vi];
    for (std::size_t i = 0; i < StaffLayout::kLineY.size(); ++i) {
        const double x0 = std::max(from, lineLeft);
        const double x1 = std::min(to, m_lineRight[i]);
        // Fails when the line ends before the exposed range or starts after it.
        if (x1 > x0) {
            const double y = StaffLayout::kLineY[i];
            painter.drawLine(QLineF(x0, y, x1, y));
        }
    }
}

double StaffView::yTwips(const QPointF& position) const {
    // Only the scale is needed vertically; horizontal positions also depend on the scroll and go
    // through stripXAt.
    return position.y() * kTwipsPerPixel;
}

void StaffView::updateCursor(int column) {
    if (column != 0) {
        setCursor(Qt::UpArrowCursor);
    } else {
        unsetCursor();
    }
}

void StaffView::mousePressEvent(QMouseEvent* event) {
    if (m_capturedColumn != 0 || m_pressedInPicture) {
        // Another button while one is held: the held column (or the picture) keeps the pointer.
        if (m_capturedColumn != 0) {
            // Reported for the held column even if the pointer is now over another one.
            m_noteEntry.mousePressed(m_voice, m_capturedColumn, yTwips(event->position()));
        }
        return;
    }
    const int column = columnAtWidgetX(event->position().x());
    if (column == 0) {
        m_pressedInPicture = true; // the picture itself takes the press and does nothing
        return;
    }
    m_capturedColumn = column;
    m_noteEntry.mousePressed(m_voice, column, yTwips(event->position()));
}

void StaffView::mouseMoveEvent(QMouseEvent* event) {
    if (m_pressedInPicture) {
        return;
    }
    // While a column is held it gets every move, wherever the pointer is, and the cursor stays as
    // it was.
    int column = m_capturedColumn;
    if (column == 0) {
        column = columnAtWidgetX(event->position().x());
        updateCursor(column);
        if (column == 0) {
            return;
        }
    }
    m_noteEntry.mouseMoved(m_voice, column, yTwips(event->position()));
}

void StaffView::mouseReleaseEvent(QMouseEvent* event) {
    // Copied first, because the capture may be cleared before note entry is told.
    const int column = m_capturedColumn;
    // buttons() no longer includes the released button. With two held, the first release is
    // reported and the capture stays; the second reports and ends it.
    if (event->buttons() == Qt::NoButton) {
        m_capturedColumn = 0;
        m_pressedInPicture = false;
    }
    if (column != 0) {
        m_noteEntry.mouseReleased(m_voice, column);
    }
}

void StaffView::dragEnterEvent(QDragEnterEvent* event) {
    // An enter event is also a move event, so the column under the entry point is reported at
    // once.
    dragMoveEvent(event);
}

void StaffView::dragMoveEvent(QDragMoveEvent* event) {
    const int column = columnAtWidgetX(event->position().x());
    if (column != 0) {
        m_noteEntry.dragOver(m_voice, column);
    }
    // The drag is only reported to note entry; ignoring it tells Qt that this position accepts no
    // drop.
    event->ignore();
}

} // namespace orvante
