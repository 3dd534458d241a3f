/*
 * Derives a column's timer wait from its beat text and the base tempo; unusable input yields an
 * empty optional, never a default number.
 */
#include "playback/ColumnTiming.h"

#include "score/NumberRules.h"

#include <cmath>

namespace orvante {

std::optional<double> convertBeatText(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> columnInterval(double baseTempo, const QString& beatText) {
    const std::optional<double> beat = convertBeatText(beatText);
    if (!beat) {
        return std::nullopt;
    }
    const double ms = roundHalfEven(baseTempo * (*beat + 0.01));
    // The negated range test also refuses a NaN, which fails both comparisons, before the cast to
    // int.
    if (!(ms >= 0.0 && ms <= kMaxTimerInterval)) {
        return std::nullopt;
    }
    return static_cast<int>(ms);
}

} // namespace orvante
