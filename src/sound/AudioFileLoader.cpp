#include "sound/AudioFileLoader.h"

#include "sound/AudioEngine.h"
#include "sound/Resample.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <sndfile.h>

namespace orvante {

namespace {

quint32 readLe32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return quint32{b[0]} | (quint32{b[1]} << 8) | (quint32{b[2]} << 16) | (quint32{b[3]} << 24);
}

// A RIFF file whose data chunk runs past the end of the file was cut short.
bool isTruncatedRiff(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    char header[12];
    if (file.read(header, 12) != 12 || std::memcmp(header, "RIFF", 4) != 0)
        return false;
    qint64 offset = 12;
    while (offset + 8 <= size) {
        char chunk[8];
        if (!file.seek(offset) || file.read(chunk, 8) != 8)
            return true;
        const qint64 length = readLe32(chunk + 4);
        if (std::memcmp(chunk, "data", 4) == 0)
            return offset + 8 + length > size;
        offset += 8 + length + (length & 1);
    }
    return true; // no data chunk before the end
}

} // namespace

LoadedAudio LoadAudioFile(const QString& fileName) {
    LoadedAudio loaded;
    if (!QFileInfo(fileName).isFile()) {
        loaded.result = MciError::FileNotFound;
        return loaded;
    }
    if (isTruncatedRiff(fileName)) {
        loaded.result = MciError::BadFile;
        return loaded;
    }
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(fileName).constData(), SFM_READ, &info);
    if (!file) {
        loaded.result =
            QFileInfo(fileName).isReadable() ? MciError::BadFile : MciError::FileNotFound;
        return loaded;
    }
    // Rates a sound file really has, and at most an hour of sound counted at the engine's rate:
    // a small file at a very low rate would grow by the rate ratio when converted, and the
    // conversion of a rate of a few hertz takes minutes.
    constexpr int MinRate = 1000;
    constexpr int MaxRate = 768000;
    constexpr double MaxEngineFrames = double{AudioEngine::SampleRate} * 60 * 60;
    if (info.channels <= 0 || info.samplerate < MinRate || info.samplerate > MaxRate ||
        info.frames < 0 ||
        static_cast<double>(info.frames) * AudioEngine::SampleRate / info.samplerate >
            MaxEngineFrames) {
        sf_close(file);
        loaded.result = MciError::BadFile;
        return loaded;
    }
    // The header's frame count is only a claim: the samples are read in pieces, so a short file
    // that claims an hour of sound takes no more memory than it holds.
    const auto channels = static_cast<std::size_t>(info.channels);
    constexpr sf_count_t Piece = sf_count_t{1} << 16;
    std::vector<float> raw;
    sf_count_t got = 0;
    while (got < info.frames) {
        const sf_count_t want = std::min(Piece, info.frames - got);
        raw.resize(static_cast<std::size_t>(got + want) * channels);
        const sf_count_t read =
            sf_readf_float(file, raw.data() + static_cast<std::size_t>(got) * channels, want);
        if (read <= 0)
            break;
        got += read;
        if (read < want)
            break;
    }
    sf_close(file);
    if (got != info.frames) {
        loaded.result = MciError::BadFile;
        return loaded;
    }
    std::vector<float> stereo(static_cast<std::size_t>(got) * 2);
    // A float file may hold values that are not numbers; they play as silence.
    const auto sample = [](float value) { return std::isfinite(value) ? value : 0.0f; };
    for (std::size_t f = 0; f < static_cast<std::size_t>(got); ++f) {
        stereo[2 * f] = sample(raw[f * channels]);
        stereo[2 * f + 1] = sample(raw[f * channels + (channels > 1 ? 1 : 0)]);
    }
    if (info.samplerate != AudioEngine::SampleRate) {
        stereo = Resample(stereo, 2, info.samplerate, AudioEngine::SampleRate);
        if (stereo.empty() && got > 0) {
            loaded.result = MciError::BadFile;
            return loaded;
        }
    }
    loaded.stereo = std::move(stereo);
    return loaded;
}

} // namespace orvante
