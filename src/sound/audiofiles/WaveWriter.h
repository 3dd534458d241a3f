#pragma once

#include "sound/audiofiles/Resample.h"
#include "sound/audiofiles/SoundFileType.h"

#include <QString>
#include <chrono>
#include <memory>
#include <vector>

typedef struct sf_private_tag SNDFILE;

namespace orvante {

struct WaveFormat {
    int samplesPerSecond = 11025;
    int channels = 2;
    int bitsPerSample = 16; // of PCM samples (WAV, FLAC); the lossy codecs have none
    SoundCodec codec = SoundCodec::Wave;
    bool operator==(const WaveFormat&) const = default;
};

// The file a recording grows in while it records into `target`: beside it, named after it, and
// itself a WAV file a player opens.
QString PartialTakeName(const QString& target);

// Writes engine-rate stereo into a sound file in the given format, a block at a time: resampled,
// mixed down to mono when asked, clipped. The one writer of every sound file the program makes.
//
// A PCM WAV file (8-bit as unsigned) is valid at all times to within about a second: its header is
// brought up to date and its data flushed to the disk at least that often, so a crash or a power
// cut leaves what was recorded until shortly before. The compressed codecs (FLAC, Ogg Vorbis,
// Ogg Opus, MP3) are written at the format's rate and channels where the codec takes them, else
// at the nearest rate it takes (SoundCodecRate), with a quality chosen for listening (Vorbis
// quality 5, Opus at about 128 kbit/s for stereo, MP3 at a variable bit rate of about 170 kbit/s);
// their data reaches the disk as often, but they are complete only after finish().
class WaveStreamWriter {
public:
    explicit WaveStreamWriter(const WaveFormat& format);
    ~WaveStreamWriter();
    WaveStreamWriter(const WaveStreamWriter&) = delete;
    WaveStreamWriter& operator=(const WaveStreamWriter&) = delete;

    // Creates (or empties) `fileName`; false with error() telling why.
    bool open(const QString& fileName);
    // Converts and appends `frames` frames; false once the file cannot take them (the disk is
    // full, the file went away), with error() telling why. The file stays valid up to the last
    // block written whole.
    bool write(const float* stereo, std::size_t frames);
    // Converts the resampler's tail, completes the header and closes the file.
    bool finish();

    bool isOpen() const { return m_file != nullptr; }
    const QString& fileName() const { return m_fileName; }
    // The format written: the one asked for, at the rate its codec takes.
    const WaveFormat& format() const { return m_format; }
    const QString& error() const { return m_error; }
    // Frames in the file, in its own rate.
    long long framesWritten() const { return m_written; }

    // How often the header and the data reach the disk while the file grows.
    static constexpr std::chrono::milliseconds kSyncInterval{500};

private:
    bool writeConverted();
    void setQuality();
    void sync();
    void fail(int error);

    WaveFormat m_format;
    std::unique_ptr<BlockResampler> m_resampler;
    std::vector<float> m_converted;
    SNDFILE* m_file = nullptr;
    int m_fd = -1;
    QString m_fileName;
    QString m_error;
    long long m_written = 0;
    std::chrono::steady_clock::time_point m_lastSync;
};

} // namespace orvante
