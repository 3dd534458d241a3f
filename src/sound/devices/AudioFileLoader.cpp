#include "sound/devices/AudioFileLoader.h"

#include "sound/audiofiles/Resample.h"
#include "sound/engine/AudioEngine.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sndfile.h>
#include <sys/stat.h>

namespace orvante {

namespace {

quint32 readLe32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return quint32{b[0]} | (quint32{b[1]} << 8) | (quint32{b[2]} << 16) | (quint32{b[3]} << 24);
}

// The sound-file library reads a header a few bytes at a time and seeks about in it: through a
// buffered stream that is a handful of system calls instead of hundreds.
sf_count_t fileLength(void* file) {
    auto* stream = static_cast<std::FILE*>(file);
    struct stat status {};
    return fstat(fileno(stream), &status) == 0 ? status.st_size : -1;
}

sf_count_t fileSeek(sf_count_t offset, int whence, void* file) {
    auto* stream = static_cast<std::FILE*>(file);
    if (fseeko(stream, offset, whence) != 0)
        return -1;
    return ftello(stream);
}

sf_count_t fileRead(void* to, sf_count_t count, void* file) {
    return static_cast<sf_count_t>(
        std::fread(to, 1, static_cast<std::size_t>(count), static_cast<std::FILE*>(file)));
}

sf_count_t fileWrite(const void* /*from*/, sf_count_t /*count*/, void* /*file*/) {
    return 0; // read only
}

sf_count_t fileTell(void* file) {
    return ftello(static_cast<std::FILE*>(file));
}

// A RIFF file whose data chunk runs past the end of the file was cut short.
bool isTruncatedRiff(std::FILE* file, qint64 size) {
    char header[12];
    if (std::fread(header, 1, 12, file) != 12 || std::memcmp(header, "RIFF", 4) != 0)
        return false;
    qint64 offset = 12;
    while (offset + 8 <= size) {
        char chunk[8];
        if (fseeko(file, offset, SEEK_SET) != 0 || std::fread(chunk, 1, 8, file) != 8)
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
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> source(
        std::fopen(QFile::encodeName(fileName).constData(), "rb"), &std::fclose);
    if (!source) {
        loaded.result = MciError::FileNotFound;
        return loaded;
    }
    if (isTruncatedRiff(source.get(), fileLength(source.get())) ||
        fseeko(source.get(), 0, SEEK_SET) != 0) {
        loaded.result = MciError::BadFile;
        return loaded;
    }
    SF_VIRTUAL_IO io{fileLength, fileSeek, fileRead, fileWrite, fileTell};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, source.get());
    if (!file) {
        loaded.result = MciError::BadFile;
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
    // A float file may hold values that are not numbers, which play as silence, and values far
    // beyond full scale, which the resampler's filter would carry past the largest float: they
    // are held at a level no real recording's headroom reaches.
    const auto sample = [](float value) {
        constexpr float Loudest = 64.0f;
        return std::isfinite(value) ? std::clamp(value, -Loudest, Loudest) : 0.0f;
    };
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
