/*
 * Reads and writes small PCM WAV files, turning samples into floats and back. ReadWav() walks the
 * chunks in file order and returns at the first data chunk that follows a format chunk; WriteWav()
 * builds the whole file in memory, with a fixed 44-byte header, and writes it in one go. Both go
 * through the little-endian helpers le() and put().
 */
#include "support/WavFile.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace orvante::test {

namespace {
// Starts at the highest byte and shifts down to the lowest: 44 AC 00 00 gives 0xAC44, or 44100.
// The unsigned cast keeps bytes above 0x7F from extending their sign.
quint32 le(const QByteArray& b, qsizetype at, int size) {
    quint32 v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}
void put(QByteArray& b, quint32 value, int size) {
    for (int i = 0; i < size; ++i)
        b.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}
} // namespace

std::optional<WavFile> ReadWav(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray b = file.readAll();
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE")
        return std::nullopt;
    WavFile wav;
    wav.riffSize = le(b, 4, 4);
    qsizetype at = 12;
    bool haveFormat = false;
    while (at + 8 <= b.size()) {
        const QByteArray id = b.mid(at, 4);
        const quint32 size = le(b, at + 4, 4);
        const qsizetype body = at + 8;
        // A chunk that claims more bytes than the file holds makes the whole file unreadable.
        if (body + size > b.size())
            return std::nullopt;
        if (id == "fmt ") {
            wav.fmtSize = size;
            wav.formatTag = static_cast<quint16>(le(b, body, 2));
            wav.channels = static_cast<int>(le(b, body + 2, 2));
            wav.samplesPerSecond = static_cast<int>(le(b, body + 4, 4));
            wav.bytesPerSecond = static_cast<int>(le(b, body + 8, 4));
            wav.blockAlign = static_cast<int>(le(b, body + 12, 2));
            wav.bitsPerSample = static_cast<int>(le(b, body + 14, 2));
            haveFormat = true;
        } else if (id == "data" && haveFormat) {
            wav.dataSize = size;
            const int bytes = wav.bitsPerSample / 8;
            // A partial sample at the end of the chunk is dropped.
            for (qsizetype i = body; i + bytes <= body + size; i += bytes) {
                if (bytes == 1)
                    wav.samples.push_back(
                        (static_cast<float>(static_cast<unsigned char>(b[i])) - 128.0f) / 128.0f);
                else
                    wav.samples.push_back(static_cast<float>(static_cast<qint16>(le(b, i, 2))) /
                                          32768.0f);
            }
            return wav;
        }
        // Chunks start at even offsets, so a body of 3 bytes is followed by one padding byte.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

bool WriteWav(const QString& fileName, int samplesPerSecond, int channels, int bitsPerSample,
              const std::vector<float>& samples) {
    const int bytes = bitsPerSample / 8;
    QByteArray data;
    for (float s : samples) {
        const float c = std::clamp(s, -1.0f, 1.0f);
        // Full scale is 127 or 32767 on both sides, so 8-bit samples span 1 to 255 around 128.
        // ReadWav() divides by 128, so 1.0 comes back as about 0.992.
        if (bytes == 1)
            put(data, static_cast<quint32>(std::lround(c * 127.0f) + 128), 1);
        else
            put(data, static_cast<quint32>(static_cast<quint16>(std::lround(c * 32767.0f))), 2);
    }
    QByteArray out("RIFF");
    // The size after the first 8 bytes: 4 for WAVE, 24 for the format chunk, 8 for the data
    // header, then the samples.
    put(out, static_cast<quint32>(36 + data.size()), 4);
    out.append("WAVEfmt ");
    put(out, 16, 4);
    put(out, 1, 2);
    put(out, static_cast<quint32>(channels), 2);
    put(out, static_cast<quint32>(samplesPerSecond), 4);
    put(out, static_cast<quint32>(samplesPerSecond * channels * bytes), 4);
    put(out, static_cast<quint32>(channels * bytes), 2);
    put(out, static_cast<quint32>(bitsPerSample), 2);
    out.append("data");
    put(out, static_cast<quint32>(data.size()), 4);
    out.append(data);
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

} // namespace orvante::test
