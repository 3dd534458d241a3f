/*
 * Draws a pale clef and, on top of it, the row letters of one voice's staff. The clef is a path in
 * its own units, scaled and shifted so that its curl sits on the G line wherever the layout puts
 * the staff. The clef is painted under a twips transform, while the letters follow in plain pixels
 * once that transform has been restored.
 */
#include "staff/ui/ClefStrip.h"

#include "look/Twips.h"
#include "staff/StaffLayout.h"
#include "staff/ui/StaffPalette.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace orvante {

namespace {

std::size_t voiceIndex(int voice) {
    return static_cast<std::size_t>(std::clamp(voice, 1, 4) - 1);
}

// A treble clef in a 100 x 260 box whose curl centres on (50, 170), the G line.
QPainterPath trebleClef() {
    QPainterPath p;
    p.moveTo(58, 250);
    p.cubicTo(40, 262, 22, 248, 30, 232);
    p.cubicTo(36, 222, 52, 226, 50, 240);
    // A second subpath starts from the same point: the first is the hook at the foot, this one the
    // stem and curl. Both are open, so the path is meant to be stroked without a fill.
    p.moveTo(58, 250);
    p.lineTo(46, 20);
    p.cubicTo(45, 0, 70, 4, 66, 30);
    p.cubicTo(62, 60, 20, 95, 14, 140);
    p.cubicTo(8, 185, 50, 210, 78, 192);
    p.cubicTo(100, 176, 90, 140, 62, 140);
    p.cubicTo(36, 140, 30, 170, 48, 182);
    return p;
}

} // namespace

ClefStrip::ClefStrip(int voice, QWidget* container) : QWidget(container), m_voice(voice) {
    const auto& r = StaffLayout::kClefStrip[voiceIndex(voice)];
    setObjectName(QStringLiteral("Picture7"));
    setProperty("index", StaffLayout::kClefIndex[voiceIndex(voice)]);
    setGeometry(twipsRect(r.left, r.top, r.width, r.height));
    // Qt won't clear the background first, so paintEvent has to fill the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ClefStrip::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), colourOfBgr(StaffLayout::kClefColour));
    painter.setRenderHint(QPainter::Antialiasing);

    // The staff's G line (line 3) in this strip's coordinates.
    const auto vi = voiceIndex(m_voice);
    // Both tops are measured in the same container, so their difference places the staff inside
    // this strip, in twips.
    const double staffTop = StaffLayout::kStaffPicture[vi].top - StaffLayout::kClefStrip[vi].top;
    const double gLine = staffTop + StaffLayout::kLineY[3];
    const double topLine = staffTop + StaffLayout::kLineY[0];
    painter.save();
    painter.scale(1.0 / kTwipsPerPixel, 1.0 / kTwipsPerPixel);
    // Clef box: 260 units span from 2 rows above the top line to below the bottom line.
    const double unit = (gLine - topLine + 240) / 170.0;
    // Path height 170 lands on the G line, since gLine - 170 * unit + 170 * unit = gLine. Height 0
    // then falls 240 twips above the top line.
    painter.translate(20, gLine - 170 * unit);
    painter.scale(unit * 0.95, unit);
    QPen pen(QColor(40, 60, 140, 45));
    // The width is in path units and grows with the clef, because the pen passes through the same
    // scaling.
    pen.setWidthF(9);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(trebleClef());
    painter.restore();

    QFont letters(QStringLiteral("DejaVu Sans Condensed"));
    letters.setPixelSize(7);
    painter.setFont(letters);
    painter.setPen(QColor(0, 0, 96));
    for (int i = 0; i < 11; ++i) {
        const auto letter = StaffLayout::clefLetter(m_voice, i);
        const QPoint at = twipsPoint(letter.left, letter.top);
        painter.drawText(QRect(at, QSize(12, 12)), Qt::AlignLeft | Qt::AlignTop,
                         QString(QChar(letter.letter)));
    }
}

} // namespace orvante
