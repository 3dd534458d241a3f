/*
 * Renders a list of timed messages to a sound file by driving the synthesizer block by block
 * instead of in real time. Checks that need no sound come first, then the synthesizer is loaded,
 * then a temporary file beside the target is filled through a WaveStreamWriter and moved into
 * place. Times in milliseconds become engine frames, the one clock shared by posting, rendering
 * and the end test. Failures come back as text in the result.
 */
#include "playback/OfflineRender.h"

#include "sound/audiofiles/FilePlacement.h"
#include "sound/engine/AudioEngine.h"
#include "sound/synth/SoundFontLocator.h"
#include "sound/synth/SynthLanes.h"

#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace orvante {

namespace {

constexpr int kChunkFrames = AudioEngine::MaxBlock;
// Below the smallest step of a 16-bit sample.
constexpr float kQuiet = 1.0f / 65536.0f;

// Adding 500 before the division rounds to the nearest frame: at 44,100 frames per second, 5 ms is
// 220.5 frames and gives 221.
qint64 frameOfMs(qint64 ms) {
    return (ms * AudioEngine::SampleRate + 500) / 1000;
}

bool cancelled(const OfflineRenderRequest& request, OfflineRenderResult& result) {
    if (request.cancel == nullptr || !request.cancel->load()) {
        return false;
    }
    result.cancelled = true;
    result.error = QStringLiteral("stopped");
    return true;
}

} // namespace

// The frame count is rounded up, so a partial output frame counts as a whole one. One second,
// 44,100 engine frames, at 8,000 Hz in 8-bit mono gives 44 + 8,000 = 8,044 bytes.
qint64 WaveFileBytes(qint64 engineFrames, const WaveFormat& format) {
    const qint64 frames = (engineFrames * format.samplesPerSecond + AudioEngine::SampleRate - 1) /
                          AudioEngine::SampleRate;
    return 44 + frames * format.channels * (format.bitsPerSample / 8);
}

OfflineRenderResult RenderToSoundFile(const OfflineRenderRequest& request) {
    OfflineRenderResult result;
    const std::optional<SoundCodec> codec = SoundCodecOfFileName(request.fileName);
    if (!codec) {
        result.error = QStringLiteral("the name does not end in %1, the kinds of sound file that "
                                      "can be written")
                           .arg(WritableSoundFileExtensions());
        return result;
    }
    WaveFormat format = request.format;
    format.codec = *codec;
    // Taking the last element as the end relies on the messages being in time order, as does the
    // posting loop below.
    const qint64 lastFrame =
        request.messages.empty() ? 0 : frameOfMs(request.messages.back().timeMs);
    const qint64 tailFrames = static_cast<qint64>(AudioEngine::SampleRate) * kRenderTailMs / 1000;
    const qint64 maxFrames = lastFrame + tailFrames;
    constexpr qint64 kMaxWaveBytes = 0xFFFFFFFFLL;
    if (format.codec == SoundCodec::Wave && WaveFileBytes(maxFrames, format) > kMaxWaveBytes) {
        result.error = QStringLiteral("the score lasts %1 minutes: too long for a WAV file in this "
                                      "format (4 GB at most)")
                           .arg(lastFrame / AudioEngine::SampleRate / 60);
        return result;
    }

    SynthLanes synth(SoundFontCandidates(), request.lanes);
    if (!synth.isReady()) {
        result.error = synth.problem();
        return result;
    }

    // The sound goes into a new file beside the target, which replaces the target only once it
    // is complete: a failure or a cancel leaves no file behind and an existing one untouched.
    if (QFileInfo(request.fileName).isDir()) {
        result.error = QStringLiteral("a folder of that name is in the way");
        return result;
    }
    QTemporaryFile unfinished(request.fileName + QStringLiteral(".XXXXXX"));
    if (!unfinished.open()) {
        result.error = unfinished.errorString();
        return result;
    }
    // Closing keeps the file and its name, so the writer can open it by name. On each early return
    // the temporary file's destructor deletes it, after the writer, declared later, has been
    // destroyed.
    unfinished.close();
    WaveStreamWriter stream(format);
    if (!stream.open(unfinished.fileName())) {
        result.error = stream.error();
        return result;
    }

    std::vector<float> buffer(static_cast<std::size_t>(kChunkFrames) * AudioEngine::Channels);
    std::size_t next = 0;
    qint64 position = 0;
    while (position < maxFrames) {
        if (cancelled(request, result)) {
            return result;
        }
        const qint64 end = std::min(position + kChunkFrames, maxFrames);
        // Messages falling inside the coming block are posted before it is rendered, each with its
        // absolute frame, so timing isn't rounded to block edges.
        while (next < request.messages.size() && frameOfMs(request.messages[next].timeMs) < end) {
            const PlayedMessage& m = request.messages[next++];
            synth.post(m.packed, frameOfMs(m.timeMs));
        }
        const int frames = static_cast<int>(end - position);
        synth.render(buffer.data(), frames);
        if (!stream.write(buffer.data(), static_cast<std::size_t>(frames))) {
            result.error = stream.error();
            return result;
        }
        position = end;
        if (request.progress) {
            request.progress(static_cast<double>(position) / static_cast<double>(maxFrames));
        }
        // Silence ends the render only once every message is posted; a rest in the middle must
        // not. The last block can be shorter than the buffer, so only its own samples are tested.
        if (position >= lastFrame && next >= request.messages.size()) {
            const auto samples = static_cast<std::size_t>(frames) * AudioEngine::Channels;
            const bool quiet =
                std::all_of(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(samples),
                            [](float s) { return std::fabs(s) < kQuiet; });
            if (quiet) {
                break;
            }
        }
    }
    // Catches a cancel that arrived during the last block, before the target is replaced.
    if (cancelled(request, result)) {
        return result;
    }
    if (!stream.finish()) {
        result.error = stream.error();
        return result;
    }
    if (!MoveFileIntoPlace(unfinished.fileName(), request.fileName,
                           unfinished.fileName() + QStringLiteral(".copy"))) {
        result.error = QString::fromLocal8Bit(std::strerror(errno));
        return result;
    }
    unfinished.setAutoRemove(false);
    result.ok = true;
    result.frames = position;
    return result;
}

} // namespace orvante
