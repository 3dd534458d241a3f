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

QString PartialTakeName(const QString& target) {
    return target + QStringLiteral(".partial.wav");
}

WaveStreamWriter::WaveStreamWriter(const WaveFormat& format) : m_format(format) {}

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
    info.format =
        SF_FORMAT_WAV | (m_format.bitsPerSample == 8 ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_16);
    m_file = sf_open_fd(m_fd, SFM_WRITE, &info, SF_FALSE);
    if (!m_file) {
        m_error = QString::fromLocal8Bit(sf_strerror(nullptr));
        ::close(m_fd);
        m_fd = -1;
        std::remove(path.constData());
        return false;
    }
    sf_command(m_file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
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
        sf_command(m_file, SFC_UPDATE_HEADER_NOW, nullptr, 0);
        return false;
    }
    return true;
}

void WaveStreamWriter::sync() {
    sf_command(m_file, SFC_UPDATE_HEADER_NOW, nullptr, 0);
    ::fdatasync(m_fd);
    m_lastSync = std::chrono::steady_clock::now();
}

void WaveStreamWriter::fail(int error) {
    m_error = error != 0 ? QString::fromLocal8Bit(std::strerror(error))
                         : QStringLiteral("The file could not be written.");
}

} // namespace orvante
