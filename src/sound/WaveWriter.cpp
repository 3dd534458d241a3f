/*
 * Takes a finished sound held in memory to a WAV file in one call: the samples are converted step
 * by step in one vector, libsndfile writes them to a side file, and that file gets the target's
 * name only once it has closed without error.
 */
#include "sound/WaveWriter.h"

#include "sound/AudioEngine.h"
#include "sound/Resample.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <sndfile.h>

namespace orvante {

MciResult WriteWaveFile(const QString& fileName, const std::vector<float>& stereo,
                        const WaveFormat& format) {
    if (fileName.isEmpty() || QFileInfo(fileName).isDir())
        return MciError::WriteFailed;
    std::vector<float> samples =
        Resample(stereo, 2, AudioEngine::SampleRate, format.samplesPerSecond);
    // Resample() gives an empty result both for empty input and for a failed conversion. Only the
    // second is an error, so a sound of no length still makes a file with no frames.
    if (samples.empty() && !stereo.empty())
        return MciError::WriteFailed;
    if (format.channels == 1) {
        // Mixes in place: slot f is written after slots 2f and 2f+1 were read, and later frames
        // read only higher slots. 0.2, 0.4, 0.6, 0.8 becomes 0.3, 0.7.
        for (std::size_t f = 0; f < samples.size() / 2; ++f)
            samples[f] = 0.5f * (samples[2 * f] + samples[2 * f + 1]);
        samples.resize(samples.size() / 2);
    }
    for (float& s : samples)
        s = std::clamp(s, -1.0f, 1.0f);

    SF_INFO info{};
    info.samplerate = format.samplesPerSecond;
    info.channels = format.channels;
    info.format = SF_FORMAT_WAV | (format.bitsPerSample == 8 ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_16);
    const QString partName = fileName + QStringLiteral(".part");
    const QByteArray partPath = QFile::encodeName(partName);
    SNDFILE* file = sf_open(partPath.constData(), SFM_WRITE, &info);
    if (!file)
        return MciError::WriteFailed;
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const auto frames =
        static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(format.channels));
    const sf_count_t written = sf_writef_float(file, samples.data(), frames);
    // Closes even after a short write, to release the handle, and before the rename, because
    // closing completes the header.
    const int closed = sf_close(file);
    if (written != frames || closed != 0 ||
        std::rename(partPath.constData(), QFile::encodeName(fileName).constData()) != 0) {
        std::remove(partPath.constData());
        return MciError::WriteFailed;
    }
    return MciError::Ok;
}

} // namespace orvante
