#include "sound/engine/AudioEngine.h"
#include "sound/engine/AudioSource.h"
#include "sound/input/InputStream.h"
#include "sound/input/SdlAudioInput.h"
#include "sound/output/SdlAudioOutput.h"
#include "support/ScopedEnvironment.h"
#include "support/SignalAnalysis.h"

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace orvante {
namespace {

using namespace std::chrono_literals;

// Plays a burst of white noise once, from the first frame it is asked for.
class BurstSource : public AudioSource {
public:
    explicit BurstSource(std::vector<float> burst) : m_burst(std::move(burst)) {}
    void mixInto(float* stereo, int frames, qint64 startFrame) override {
        if (m_start < 0)
            m_start = startFrame;
        for (int i = 0; i < frames; ++i) {
            const qint64 at = startFrame + i - m_start;
            if (at >= 0 && at < static_cast<qint64>(m_burst.size())) {
                stereo[2 * i] += m_burst[static_cast<std::size_t>(at)];
                stereo[2 * i + 1] += m_burst[static_cast<std::size_t>(at)];
            }
        }
    }

private:
    const std::vector<float> m_burst;
    qint64 m_start = -1; // audio thread only
};

std::vector<float> ReadFloats(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<float> samples(static_cast<std::size_t>(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

// The audio library's own output and input, as the program uses them where no sound server
// answers: through the library's disk driver, which plays into one file and records from
// another in real time. What the engine plays reaches the output's file sample for sample, and
// what the input's file holds comes into the input's stream, each frame in its place.
TEST(SdlAudio, OutputAndInputCarryTheirSoundWholeAndInPlace) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString played = dir.filePath(QStringLiteral("played.raw"));
    const QString recorded = dir.filePath(QStringLiteral("recorded.raw"));
    // The input's file: a quarter of a second of silence, a burst, then silence (engine-rate
    // float stereo, the format the program opens the device in).
    const std::vector<float> heard = test::NoiseBurst(AudioEngine::SampleRate / 10);
    const std::size_t heardAt = AudioEngine::SampleRate / 4;
    {
        std::vector<float> stereo((heardAt + heard.size() + AudioEngine::SampleRate / 2) * 2);
        for (std::size_t i = 0; i < heard.size(); ++i)
            stereo[2 * (heardAt + i)] = stereo[2 * (heardAt + i) + 1] = heard[i] * 0.5f;
        QFile file(recorded);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(stereo.data()),
                   static_cast<qint64>(stereo.size() * sizeof(float)));
    }
    test::ScopedEnvironment environment;
    environment.set("SDL_AUDIODRIVER", "disk");
    environment.set("SDL_DISKAUDIOFILE", QFile::encodeName(played));
    environment.set("SDL_DISKAUDIOFILEIN", QFile::encodeName(recorded));

    const std::vector<float> burst = test::NoiseBurst(AudioEngine::SampleRate / 10);
    AudioEngine engine;
    BurstSource source(burst);
    engine.addSource(&source);
    std::vector<float> taken;
    {
        const std::unique_ptr<SdlAudioInput> input = SdlAudioInput::open();
        ASSERT_TRUE(input) << "the audio library's input did not open";
        const std::unique_ptr<SdlAudioOutput> output = SdlAudioOutput::open(engine);
        ASSERT_TRUE(output) << "the audio library's output did not open";
        EXPECT_TRUE(output->name().endsWith(QStringLiteral("(disk)")))
            << output->name().toStdString();
        for (int i = 0; i < 12; ++i) {
            std::this_thread::sleep_for(100ms);
            const qint64 frames = input->stream().available();
            std::vector<float> piece(static_cast<std::size_t>(frames) * 2);
            const qint64 got = input->stream().read(piece.data(), frames);
            taken.insert(taken.end(), piece.begin(),
                         piece.begin() + static_cast<std::ptrdiff_t>(got) * 2);
        }
        EXPECT_FALSE(output->isLost());
        EXPECT_EQ(input->stream().lostFrames(), 0);
    }
    // Both ran at the pace of time: about 1.2 s of frames each (a loaded machine gets slack).
    EXPECT_GT(engine.renderedFrames(), AudioEngine::SampleRate / 2);
    EXPECT_GT(taken.size(), heardAt * 2 + heard.size() * 2);

    const std::vector<float> out = test::ChannelOf(ReadFloats(played));
    ASSERT_GT(out.size(), burst.size());
    const test::Copies outCopies = test::FindCopies(out, burst);
    EXPECT_NEAR(outCopies.firstHeight, 1.0, 0.01) << "the output's file lacks the engine's burst";
    EXPECT_EQ(outCopies.first, 0);
    const test::Copies inCopies = test::FindCopies(test::ChannelOf(taken), heard);
    EXPECT_NEAR(inCopies.firstHeight, 0.5, 0.01) << "the input's stream lacks the file's burst";
    EXPECT_EQ(inCopies.first, static_cast<long>(heardAt));
}

} // namespace
} // namespace orvante
