#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace orvante::test {

// A PCM WAV file read byte by byte (independently of the program's own writer), for checking
// headers and samples, and written for fixtures.
struct WavFile {
    quint16 formatTag = 1;
    int channels = 0;
    int samplesPerSecond = 0;
    int bytesPerSecond = 0;
    int blockAlign = 0;
    int bitsPerSample = 0;
    quint32 riffSize = 0;
    quint32 fmtSize = 0;
    quint32 dataSize = 0;
    std::vector<float> samples; // interleaved, -1 .. 1 (8-bit read as unsigned)

    std::size_t frames() const {
        return channels ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
};

std::optional<WavFile> ReadWav(const QString& fileName);
// Writes 8-bit (unsigned) or 16-bit PCM; samples interleaved in -1 .. 1.
bool WriteWav(const QString& fileName, int samplesPerSecond, int channels, int bitsPerSample,
              const std::vector<float>& samples);

} // namespace orvante::test
