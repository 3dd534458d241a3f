/*
 * Paints the column numbers as a scrolling row and keeps the set of labels marked red. Labels
 * count from 0 while the numbers shown count from 1. Nothing is stored for each label except its
 * mark: texts and positions are worked out from the index and the current note count whenever they
 * are needed.
 */
#include "staff/ui/NumberStrip.h"

#include "look/Twips.h"
#include "score/Score.h"
#include "staff/StaffLayout.h"
#include "staff/ui/StaffPalette.h"

#include <QFontMetrics>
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

// An empty score still has one label, showing 1.
int NumberStrip::labelCount() const {
    return m_score.NoteCount() + 1;
}

QString NumberStrip::labelText(int label) const {
    return label >= 0 && label < labelCount() ? QString::number(label + 1) : QString();
}

void NumberStrip::setMarked(int label, bool marked) {
    // Setting a mark that is already in the wanted state ends here and causes no repaint.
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
        // The range runs to the right edge of the last label, one pitch past its left edge.
        updateStripRange(StaffLayout::numberLabelLeft(first),
                         StaffLayout::numberLabelLeft(last) + StaffLayout::kColumnPitch);
    }
}

void NumberStrip::paintStrip(QPainter& painter, double from, double to) {
    const QColor green = colourOfBgr(StaffLayout::kStripColour);
    const QColor red = colourOfBgr(StaffLayout::kNumberMarkColour);
    const double height = StaffLayout::kNumberStrip.height;
    painter.fillRect(QRectF(from, 0, to - from, height), green);

    // Only labels touching the exposed range are drawn: a range starting 2.5 pitches in begins
    // with label 2. The limits keep the loop within existing labels.
    const int first = std::max(0, static_cast<int>(std::floor(from / StaffLayout::kColumnPitch)));
    const int last =
        std::min(labelCount() - 1, static_cast<int>(std::floor(to / StaffLayout::kColumnPitch)));
    // Text is drawn in pixels so the small face stays sharp.
    QFont font = staffSmallFont(6);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // All red backgrounds are filled before any number is drawn, while the painter still works in
    // twips.
    for (int j = first; j <= last; ++j) {
        const QRectF box(StaffLayout::numberLabelLeft(j), 0, StaffLayout::kColumnPitch, height);
        if (isMarked(j)) {
            painter.fillRect(box, red);
        }
    }
    painter.save();
    // widgetRectOf returns widget pixels, so the twips scale and the scroll offset must be dropped
    // first.
    painter.resetTransform();
    const QFontMetrics metrics(font);
    for (int j = first; j <= last; ++j) {
        const QRect box =
            widgetRectOf(StaffLayout::numberLabelLeft(j), 0, StaffLayout::kColumnPitch, height);
        const QString text = QString::number(j + 1);
        const int advance = metrics.horizontalAdvance(text);
        if (advance <= box.width()) {
            painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop, text);
            continue;
        }
        // Long numbers are narrowed to the label's width rather than spilling into the next.
        painter.save();
        // The origin moves to the label's centre so that narrowing works evenly from both sides. A
        // number 25 pixels wide in a label of 20 is scaled by 0.8.
        painter.translate(box.center().x() + 0.5, 0);
        painter.scale(static_cast<double>(box.width()) / advance, 1.0);
        // The rectangle is centred on the new origin and 2 pixels wider than the text, so rounding
        // can't cut off a digit.
        painter.drawText(QRect(-advance / 2 - 1, box.top(), advance + 2, box.height()),
                         Qt::AlignHCenter | Qt::AlignTop, text);
        painter.restore();
    }
    painter.restore();
}

void NumberStrip::mouseMoveEvent(QMouseEvent* event) {
    const double x = stripXAt(event->position().x());
    // Rounding down sends a position just left of the strip to -1, which the check below rejects;
    // a plain cast would give label 0.
    const int label = static_cast<int>(std::floor(x / StaffLayout::kColumnPitch));
    if (m_hover && label >= 0 && label < labelCount()) {
        m_hover(QStringLiteral("Num"), label, StaffLayout::numberLabelLeft(label));
    }
}

} // namespace orvante
