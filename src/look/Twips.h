#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QtGlobal>

namespace orvante {

// The window layout is written in twips (1/1440 inch). This is the one place that turns
// twips into Qt's logical pixels: 15 twips make one logical pixel at 100 % scaling, and
// Qt scales logical pixels to the screen's device pixels itself.
inline constexpr int kTwipsPerPixel = 15;

constexpr int twips(int t) {
    // Round to the nearest pixel, halves away from zero, so negative offsets mirror positive.
    return t >= 0 ? (t + kTwipsPerPixel / 2) / kTwipsPerPixel
                  : -((-t + kTwipsPerPixel / 2) / kTwipsPerPixel);
}

constexpr int toTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}

inline QPoint twipsPoint(int left, int top) {
    return {twips(left), twips(top)};
}
inline QSize twipsSize(int width, int height) {
    return {twips(width), twips(height)};
}
inline QRect twipsRect(int left, int top, int width, int height) {
    return {twipsPoint(left, top), twipsSize(width, height)};
}

} // namespace orvante
