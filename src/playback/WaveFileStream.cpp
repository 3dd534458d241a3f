/*
 * Stereo float blocks pass through an optional soxr resampler and an optional mono mix to
 * libsndfile, which encodes them and writes through callbacks into a QSaveFile. open() comes
 * first, then write() for each block, then commit(), which drains the resampler, closes the
 * encoder and only then gives the file its name. The text of the first failure is kept for
 * errorText().
 */
#include "playback/WaveFileStream.h"

#include <QFileInfo>
#include <algorithm>
#include <sndfile.h>
#include <soxr.h>

namespace orvante {

namespace {

QSaveFile* saveFileOf(void* user) {
    return static_cast<QSaveFile*>(user);
}

sf_count_t fileLength(void* user) {
    return saveFileOf(user)->size();
}

// The target is worked out as a position from the start: offset -4 from the end of a 44-byte file
// gives 40. A failed seek returns -1.
sf_count_t fileSeek(sf_count_t offset, int whence, void* user) {
    QSaveFile* file = saveFileOf(user);
    qint64 to = offset;
    if (whence == SEEK_CUR) {
        to += file->pos();
    } else if (whence == SEEK_END) {
        to += file->size();
    }
    return file->seek(to) ? file->pos() : -1;
}

// The encoder is opened for writing only, so a read reports 0 bytes.
sf_count_t fileRead(void*, sf_count_t, void*) {
    return 0;
}

sf_count_t fileWrite(const void* data, sf_count_t count, void* user) {
    return saveFileOf(user)->write(static_cast<const char*>(data), count);
}

sf_count_t fileTell(void* user) {
    return saveFileOf(user)->pos();
}

// Filled by position, so the order must stay that of SF_VIRTUAL_IO's members.
SF_VIRTUAL_IO virtualIo{fileLength, fileSeek, fileRead, fileWrite, fileTell};

constexpr qint64 kChunkFrames = 8192;

} // namespace

WaveFileStream::WaveFileStream(const QString& fileName, const Format& format, int inputRate)
    : m_file(fileName), m_format(format), m_inputRate(inputRate) {}

WaveFileStream::~WaveFileStream() {
    // Closing the encoder can still write through m_file, which as a member outlives this body.
    if (m_sndfile) {
        sf_close(m_sndfile);
    }
    if (m_resampler) {
        soxr_delete(m_resampler);
    }
    // An uncommitted QSaveFile removes its temporary file.
}

bool WaveFileStream::fail(const QString& text) {
    // The first text wins, so a later failure that follows from it does not hide the cause.
    if (m_error.isEmpty()) {
        m_error = text;
    }
    return false;
}

bool WaveFileStream::open() {
    if (QFileInfo(m_file.fileName()).isDir()) {
        return fail(QStringLiteral("a folder of that name is in the way"));
    }
    if (!m_file.open(QIODevice::WriteOnly)) {
        return fail(m_file.errorString());
    }
    SF_INFO info{};
    info.samplerate = m_format.samplesPerSecond;
    info.channels = m_format.channels;
    info.format =
        SF_FORMAT_WAV | (m_format.bitsPerSample == 8 ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_16);
    // libsndfile writes through m_file from here until sf_close(), so the file has to be open
    // already.
    m_sndfile = sf_open_virtual(&virtualIo, SFM_WRITE, &info, &m_file);
    if (!m_sndfile) {
        return fail(QString::fromUtf8(sf_strerror(nullptr)));
    }
    // Samples beyond full scale are held at the limit instead of wrapping round when they become
    // integers.
    sf_command(m_sndfile, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    if (m_format.samplesPerSecond != m_inputRate) {
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        soxr_error_t error = nullptr;
        m_resampler =
            soxr_create(m_inputRate, m_format.samplesPerSecond, 2, &error, &io, &quality, nullptr);
        if (!m_resampler || error) {
            return fail(QStringLiteral("cannot resample to %1 Hz").arg(m_format.samplesPerSecond));
        }
    }
    return true;
}

bool WaveFileStream::write(const float* stereo, qint64 frames) {
    if (!m_sndfile) {
        return fail(QStringLiteral("the file is not open"));
    }
    return m_resampler ? writeResampled(stereo, frames) : writeFrames(stereo, frames);
}

bool WaveFileStream::writeResampled(const float* stereo, qint64 frames) {
    const double ratio = static_cast<double>(m_format.samplesPerSecond) / m_inputRate;
    // Output frames for one pass, with 64 to spare: 8192 frames from 44100 to 22050 Hz give 4096 +
    // 64 = 4160, so 8320 floats. If that is not enough, the loop below goes round again.
    const auto room = static_cast<std::size_t>(
                          static_cast<double>(std::max<qint64>(frames, kChunkFrames)) * ratio) +
                      64;
    m_resampled.resize(room * 2);
    std::size_t offset = 0;
    // A null block marks the end of the input and makes soxr give out the frames it still holds.
    bool end = stereo == nullptr;
    do {
        std::size_t used = 0;
        std::size_t made = 0;
        const soxr_error_t error = soxr_process(m_resampler, end ? nullptr : stereo + 2 * offset,
                                                end ? 0 : static_cast<std::size_t>(frames) - offset,
                                                &used, m_resampled.data(), room, &made);
        if (error) {
            return fail(QStringLiteral("resampling failed: %1").arg(QString::fromUtf8(error)));
        }
        offset += used;
        if (made > 0 && !writeFrames(m_resampled.data(), static_cast<qint64>(made))) {
            return false;
        }
        // A block is finished once all its input is taken, the drain only when a pass yields
        // nothing more.
        if (end ? made == 0 : offset >= static_cast<std::size_t>(frames)) {
            break;
        }
    } while (true);
    return true;
}

bool WaveFileStream::writeFrames(const float* stereo, qint64 frames) {
    const float* data = stereo;
    // Mono is the mean of both sides, which cannot exceed the louder one: 0.8 and 0.4 give 0.6.
    if (m_format.channels == 1) {
        m_out.resize(static_cast<std::size_t>(frames));
        for (qint64 f = 0; f < frames; ++f) {
            m_out[static_cast<std::size_t>(f)] = 0.5f * (stereo[2 * f] + stereo[2 * f + 1]);
        }
        data = m_out.data();
    }
    if (sf_writef_float(m_sndfile, data, frames) != frames) {
        return fail(m_file.errorString());
    }
    return true;
}

bool WaveFileStream::commit() {
    if (!m_sndfile) {
        return fail(QStringLiteral("the file is not open"));
    }
    if (m_resampler && !writeResampled(nullptr, 0)) {
        return false;
    }
    // Closing completes the WAV header through m_file, so it must come before m_file.commit(). The
    // pointer is cleared so that the destructor does not close it twice.
    const int closed = sf_close(m_sndfile);
    m_sndfile = nullptr;
    if (closed != 0 || m_file.error() != QFileDevice::NoError) {
        m_file.cancelWriting();
        return fail(m_file.errorString());
    }
    if (!m_file.commit()) {
        return fail(m_file.errorString());
    }
    return true;
}

} // namespace orvante
