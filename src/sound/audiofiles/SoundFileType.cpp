/*
 * Ties each codec to its file extension and to the sample rates it can be written at. One table
 * serves the lookup by name, the lookup by codec and the message text, so its order is also the
 * order users read.
 */
#include "sound/audiofiles/SoundFileType.h"

#include <QFileInfo>
#include <array>
#include <cstdlib>
#include <utility>

namespace orvante {

namespace {

constexpr std::array<std::pair<SoundCodec, const char*>, 5> kExtensions{{
    {SoundCodec::Wave, "wav"},
    {SoundCodec::Flac, "flac"},
    {SoundCodec::Vorbis, "ogg"},
    {SoundCodec::Opus, "opus"},
    {SoundCodec::Mp3, "mp3"},
}};

// The rates an Opus encoder takes.
constexpr std::array<int, 5> kOpusRates{8000, 12000, 16000, 24000, 48000};

} // namespace

std::optional<SoundCodec> SoundCodecOfFileName(const QString& fileName) {
    // Only the part after the last dot counts: "take.ogg.WAV" is a Wave file.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const auto& [codec, extension] : kExtensions) {
        if (suffix == QLatin1String(extension)) {
            return codec;
        }
    }
    return std::nullopt;
}

QString SoundCodecExtension(SoundCodec codec) {
    for (const auto& [c, extension] : kExtensions) {
        if (c == codec) {
            return QString::fromLatin1(extension);
        }
    }
    // Reached only by a value that has no row in the table.
    return QStringLiteral("wav");
}

QString WritableSoundFileExtensions() {
    QString text;
    for (std::size_t i = 0; i < kExtensions.size(); ++i) {
        if (i > 0) {
            text += i + 1 == kExtensions.size() ? QStringLiteral(" and ") : QStringLiteral(", ");
        }
        text += QLatin1Char('.') + QLatin1String(kExtensions[i].second);
    }
    return text;
}

int SoundCodecRate(SoundCodec codec, int samplesPerSecond) {
    if (codec != SoundCodec::Opus) {
        return samplesPerSecond;
    }
    int nearest = kOpusRates.back();
    for (const int rate : kOpusRates) {
        // The search starts from 48000, and only a strictly smaller distance replaces the choice,
        // so a tie keeps the earlier one: 10000 gives 8000, but 36000 stays at 48000.
        if (std::abs(rate - samplesPerSecond) < std::abs(nearest - samplesPerSecond)) {
            nearest = rate;
        }
    }
    return nearest;
}

} // namespace orvante
