#pragma once

#include <QSaveFile>
#include <QString>
#include <vector>

struct sf_private_tag;
struct soxr;

namespace orvante {

// Writes a PCM WAV file from engine-rate stereo float blocks as they come: resampled to the
// file's rate, mixed to mono when asked, clipped, 8-bit as unsigned. Nothing appears under the
// file's name until commit() succeeds; a stream dropped before that leaves no file behind (and
// an existing file untouched).
class WaveFileStream {
public:
    struct Format {
        int samplesPerSecond = 44100;
        int bitsPerSample = 16;
        int channels = 2;
    };

    WaveFileStream(const QString& fileName, const Format& format, int inputRate);
    ~WaveFileStream();
    WaveFileStream(const WaveFileStream&) = delete;
    WaveFileStream& operator=(const WaveFileStream&) = delete;

    bool open();
    // Interleaved stereo at the input rate.
    bool write(const float* stereo, qint64 frames);
    bool commit();

    // Why the stream failed, without the file's name ("No space left on device").
    QString errorText() const { return m_error; }

private:
    bool writeResampled(const float* stereo, qint64 frames);
    bool writeFrames(const float* stereo, qint64 frames);
    bool fail(const QString& text);

    QSaveFile m_file;
    Format m_format;
    int m_inputRate;
    sf_private_tag* m_sndfile = nullptr;
    soxr* m_resampler = nullptr;
    std::vector<float> m_resampled;
    std::vector<float> m_out;
    QString m_error;
};

} // namespace orvante
