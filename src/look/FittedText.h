#pragma once

#include <QFont>
#include <QSize>
#include <QString>

class QLabel;

namespace orvante {

// The smallest size a fitted text goes down to, in pixels: still easily read.
inline constexpr int kFittedTextMinimumPixelSize = 8;

// Whether `text`, word-wrapped and centred, lies wholly inside `box` (logical pixels) in `font`.
bool TextFits(const QString& text, const QFont& font, QSize box);

// `design` when `text`, word-wrapped and centred, lies wholly inside `box` (logical pixels) in it;
// otherwise its condensed face at the largest whole pixel size, down to the minimum, at which the
// text does: on one line, or on two or more where the box is tall enough. At the minimum it may
// still overflow.
QFont FittedFont(const QString& text, const QFont& design, QSize box);

// Shows `text` in the label, centred and word-wrapped, in the fitted font for its current size.
void SetFittedText(QLabel& label, const QString& text, const QFont& design);

} // namespace orvante
