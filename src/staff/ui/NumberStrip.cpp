#include "staff/ui/NumberStrip.h"

#include "app/Twips.h"
#include "score/Score.h"
#include "staff/StaffLayout.h"
#include "staff/ui/StaffPalette.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace orvante {

NumberStrip::NumberStrip(Score& score, QWidget* container)
    : ScrollingStrip(container, StaffLayout::kNumberStrip.top, StaffLayout::kNumberStrip.height),
      m_score(score) {
    setObjectName(QStringLiteral("P13"));
    setMouseTracking(true);
}

int NumberStrip::labelCount() const {
    return m_score.NoteCount() + 1;
}

QString NumberStrip::labelText(int label) const {
    return label >= 0 && label < labelCount() ? QString::number(label + 1) : QString();
}

void NumberStrip::setMarked(int label, bool marked) {
    if (label < 0 || label >= labelCount() || isMarked(label) == marked) {
        return;
    }
    if (marked) {
        m_marked.insert(label);
    } else {
        m_marked.erase(label);
    }
    repaintLabels(label, label);
}

void NumberStrip::repaintLabels(int first, int last) {
    if (first <= last) {
        updateStripRange(StaffLayout::numberLabelLeft(first),
                         StaffLayout::numberLabelLeft(last) + StaffLayout::kColumnPitch);
    }
}

void NumberStrip::paintStrip(QPainter& painter, double from, double to) {
    const QColor green = colourOfBgr(StaffLayout::kStripColour);
    const QColor red = colourOfBgr(StaffLayout::kNumberMarkColour);
    const double height = StaffLayout::kNumberStrip.height;
    painter.fillRect(QRectF(from, 0, to - from, height), green);

    const int first = std::max(0, static_cast<int>(std::floor(from / StaffLayout::kColumnPitch)));
    const int last =
        std::min(labelCount() - 1, static_cast<int>(std::floor(to / StaffLayout::kColumnPitch)));
    // Text is drawn in pixels so the small face stays sharp.
    QFont font = staffSmallFont(6);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int j = first; j <= last; ++j) {
        const QRectF box(StaffLayout::numberLabelLeft(j), 0, StaffLayout::kColumnPitch, height);
        if (isMarked(j)) {
            painter.fillRect(box, red);
        }
    }
    painter.save();
    painter.resetTransform();
    for (int j = first; j <= last; ++j) {
        const QRect box =
            widgetRectOf(StaffLayout::numberLabelLeft(j), 0, StaffLayout::kColumnPitch, height);
        painter.drawText(box.adjusted(-8, 0, 8, 0), Qt::AlignHCenter | Qt::AlignTop,
                         QString::number(j + 1));
    }
    painter.restore();
}

void NumberStrip::mouseMoveEvent(QMouseEvent* event) {
    const double x = stripXAt(event->position().x());
    const int label = static_cast<int>(std::floor(x / StaffLayout::kColumnPitch));
    if (m_hover && label >= 0 && label < labelCount()) {
        m_hover(QStringLiteral("Num"), label, StaffLayout::numberLabelLeft(label));
    }
}

} // namespace orvante
