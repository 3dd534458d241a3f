#include "sound/audiofiles/WaveWriter.h"

#include "sound/engine/AudioEngine.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

namespace orvante {

namespace {

// Compression levels of the lossy codecs (libsndfile's 0, the best, .. 1, the smallest), chosen
// for listening: Vorbis quality 5, Opus at about 128 kbit/s for stereo (64 for mono), MP3 at a
// variable bit rate of about 170 kbit/s for stereo (LAME's V2).
constexpr double kVorbisLevel = 0.5;
constexpr double kOpusLevel = 0.75;
constexpr double kMp3Level = 0.2;

int sndfileFormatOf(const WaveFormat& format) {
    const bool eightBit = format.bitsPerSample == 8;
    switch (format.codec) {
    case SoundCodec::Wave:
        return SF_FORMAT_WAV | (eightBit ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_16);
    case SoundCodec::Flac:
        return SF_FORMAT_FLAC | (eightBit ? SF_FORMAT_PCM_S8 : SF_FORMAT_PCM_16);
    case SoundCodec::Vorbis:
        return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case SoundCodec::Opus:
        return SF_FORMAT_OGG | SF_FORMAT_OPUS;
    case SoundCodec::Mp3:
        return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    }
    return 0;
}

WaveFormat writableFormat(WaveFormat format) {
    format.samplesPerSecond = SoundCodecRate(format.codec, format.samplesPerSecond);
    return format;
}

} // namespace

QString PartialTakeName(const QString& target) {
    return target + QStringLiteral(".partial.wav");
}

WaveStreamWriter::WaveStreamWriter(const WaveFormat& format) : m_format(writableFormat(format)) {}

WaveStreamWriter::~WaveStreamWriter() {
    if (m_file)
        finish();
}

bool WaveStreamWriter::open(const QString& fileName) {
    if (m_file)
        finish();
    m_fileName = fileName;
    m_error.clear();
    m_written = 0;
    m_resampler =
        std::make_unique<BlockResampler>(2, AudioEngine::SampleRate, m_format.samplesPerSecond);
    if (!m_resampler->ok()) {
        m_error = QStringLiteral("The sound could not be converted to %1 Hz.")
                      .arg(m_format.samplesPerSecond);
        return false;
    }
    const QByteArray path = QFile::encodeName(fileName);
    m_fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        fail(errno);
        return false;
    }
    SF_INFO info{};
    info.samplerate = m_format.samplesPerSecond;
    info.channels = m_format.channels;
    info.format = sndfileFormatOf(m_format);
    m_file = sf_open_fd(m_fd, SFM_WRITE, &info, SF_FALSE);
    if (!m_file) {
        m_error = QString::fromLocal8Bit(sf_strerror(nullptr));
        ::close(m_fd);
        m_fd = -1;
        std::remove(path.constData());
        return false;
    }
    sf_command(m_file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    setQuality();
    sync(); // a valid, empty WAV from the start
    return true;
}

bool WaveStreamWriter::write(const float* stereo, std::size_t frames) {
    if (!m_file)
        return false;
    m_converted.clear();
    if (!m_resampler->process(stereo, frames, m_converted)) {
        m_error = QStringLiteral("The sound could not be converted.");
        return false;
    }
    if (!writeConverted())
        return false;
    if (std::chrono::steady_clock::now() - m_lastSync >= kSyncInterval)
        sync();
    return true;
}

bool WaveStreamWriter::finish() {
    if (!m_file)
        return m_error.isEmpty();
    bool ok = m_error.isEmpty();
    if (ok) {
        m_converted.clear();
        ok = m_resampler->finish(m_converted) && writeConverted();
    }
    sf_write_sync(m_file);
    if (sf_close(m_file) != 0 && ok) {
        m_error = QStringLiteral("The file could not be completed.");
        ok = false;
    }
    m_file = nullptr;
    if (::fsync(m_fd) != 0 && ok) {
        fail(errno);
        ok = false;
    }
    ::close(m_fd);
    m_fd = -1;
    m_resampler.reset();
    return ok;
}

bool WaveStreamWriter::writeConverted() {
    if (m_format.channels == 1) {
        const std::size_t frames = m_converted.size() / 2;
        for (std::size_t f = 0; f < frames; ++f)
            m_converted[f] = 0.5f * (m_converted[2 * f] + m_converted[2 * f + 1]);
        m_converted.resize(frames);
    }
    for (float& s : m_converted)
        s = std::clamp(s, -1.0f, 1.0f);
    const auto frames =
        static_cast<sf_count_t>(m_converted.size() / static_cast<std::size_t>(m_format.channels));
    if (frames == 0)
        return true;
    errno = 0;
    const sf_count_t written = sf_writef_float(m_file, m_converted.data(), frames);
    m_written += written;
    if (written != frames) {
        fail(errno);
        // The header tells of what did fit: the frames written whole.
        if (m_format.codec == SoundCodec::Wave)
            sf_command(m_file, SFC_UPDATE_HEADER_NOW, nullptr, 0);
        return false;
    }
    return true;
}

void WaveStreamWriter::setQuality() {
    // Set before the first sound is written; libsndfile takes 0 as the best and 1 as the
    // smallest file.
    double level = -1.0;
    switch (m_format.codec) {
    case SoundCodec::Wave:
    case SoundCodec::Flac:
        return; // lossless: libsndfile's own setting (FLAC level 5)
    case SoundCodec::Vorbis:
        level = kVorbisLevel;
        break;
    case SoundCodec::Opus:
        level = kOpusLevel;
        break;
    case SoundCodec::Mp3: {
        int mode = SF_BITRATE_MODE_VARIABLE;
        sf_command(m_file, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
        level = kMp3Level;
        break;
    }
    }
    sf_command(m_file, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
}

void WaveStreamWriter::sync() {
    // Only a WAV header can be brought up to date while the file grows (asked of an Ogg file,
    // libsndfile writes its headers a second time and spoils the stream).
    if (m_format.codec == SoundCodec::Wave)
        sf_command(m_file, SFC_UPDATE_HEADER_NOW, nullptr, 0);
    ::fdatasync(m_fd);
    m_lastSync = std::chrono::steady_clock::now();
}

void WaveStreamWriter::fail(int error) {
    m_error = error != 0 ? QString::fromLocal8Bit(std::strerror(error))
                         : QStringLiteral("The file could not be written.");
}

} // namespace orvante
