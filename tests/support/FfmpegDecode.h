#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace orvante::test {

// Sound files read by an independent decoder, ffmpeg (and ffprobe for what a file holds).
bool HaveFfmpeg();

// The whole file decoded to interleaved floats at the given rate and channel count; nothing
// when ffmpeg cannot read it (its complaint goes to the test's output).
std::optional<std::vector<float>> DecodeWithFfmpeg(const QString& fileName, int samplesPerSecond,
                                                   int channels);

// The first audio stream as ffprobe sees it.
struct ProbedStream {
    QString codec; // "flac", "vorbis", "opus", "mp3", "pcm_s16le"...
    int samplesPerSecond = 0;
    int channels = 0;
};
std::optional<ProbedStream> ProbeWithFfprobe(const QString& fileName);

} // namespace orvante::test
