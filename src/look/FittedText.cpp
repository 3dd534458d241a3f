#include "look/FittedText.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <algorithm>

namespace orvante {

namespace {

constexpr int kFlags = Qt::AlignCenter | Qt::TextWordWrap;

// A pixel kept free at either side: letters may reach a little past their advance.
constexpr double kSideMargin = 1.0;

} // namespace

bool TextFits(const QString& text, const QFont& font, QSize box) {
    const QFontMetricsF metrics(font);
    const double width = box.width() - 2 * kSideMargin;
    const QRectF needed = metrics.boundingRect(QRectF(0, 0, width, 1.0e6), kFlags, text);
    return needed.width() <= width && needed.height() <= box.height();
}

QFont FittedFont(const QString& text, const QFont& design, QSize box) {
    if (TextFits(text, design, box)) {
        return design;
    }
    // Narrower letters first, then smaller ones in whole pixels (drawn just as measured).
    QFont font = design;
    font.setStretch(QFont::Condensed);
    for (int pixels = QFontInfo(design).pixelSize(); pixels >= kFittedTextMinimumPixelSize;
         --pixels) {
        font.setPixelSize(pixels);
        if (TextFits(text, font, box)) {
            break;
        }
    }
    return font;
}

void SetFittedText(QLabel& label, const QString& text, const QFont& design) {
    label.setAlignment(Qt::AlignCenter);
    label.setWordWrap(true);
    label.setFont(FittedFont(text, design, label.contentsRect().size()));
    label.setText(text);
}

} // namespace orvante
