#include "sound/input/PulseAudioInput.h"

#include "media/SoundInput.h"
#include "sound/SoundSystem.h"
#include "sound/engine/AudioEngine.h"
#include "sound/server/PulseClient.h"
#include "support/MonitorRecording.h"
#include "support/ScopedEnvironment.h"
#include "support/SoundServer.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <signal.h>
#include <thread>

namespace orvante {
namespace {

using orvante::test::SoundServer;
using namespace std::chrono_literals;

// A private sound server, the one the sound input is looked for on.
class PulseAudioInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server->isRunning()) << server->error().toStdString();
        server->addTo(environment);
    }

    std::unique_ptr<SoundServer> server = SoundServer::start(SoundServer::Kind::PulseAudio);
    test::ScopedEnvironment environment;
};

// The desktop's sound server as the sound input: found and recorded while it has a default
// source, and neither once its only device (the null sink, whose monitor was the source) is gone.
TEST_F(PulseAudioInputTest, RecordsTheServersDefaultSourceAndIsNotFoundWithoutOne) {

    // A listener keeps the null sink, and so its monitor, running, as a sound card would.
    test::MonitorRecording monitor(*server);
    ASSERT_TRUE(monitor.isRecording()) << monitor.error().toStdString();
    std::this_thread::sleep_for(500ms);

    EXPECT_EQ(PulseAudioInput::exists(), true);
    {
        const auto input = PulseAudioInput::open();
        ASSERT_TRUE(input);
        // The monitor runs at the server's pace: about a second of frames in a second, every
        // one kept.
        std::this_thread::sleep_for(1s);
        const qint64 frames = input->stream().framesIn();
        EXPECT_GT(frames, AudioEngine::SampleRate / 2);
        EXPECT_LT(frames, AudioEngine::SampleRate * 2);
        EXPECT_EQ(input->stream().lostFrames(), 0);
        EXPECT_GT(input->stream().latencyFrames(), 0);
    }

    monitor.stop();
    QString error;
    ASSERT_TRUE(server->pactl({QStringLiteral("unload-module"), QStringLiteral("module-null-sink")},
                              &error))
        << error.toStdString();
    EXPECT_EQ(PulseAudioInput::exists(), false);
    EXPECT_FALSE(PulseAudioInput::open());
    // The sound system takes the server's word for it, as the Record menu asks it (the audio
    // library, asked instead, fails badly where the server names no default source).
    SoundSystemOptions options;
    options.output = SoundSystemOptions::Output::Offline;
    options.soundFonts = {QStringLiteral("/none.sf2")};
    SoundSystem sound(options);
    std::promise<bool> found;
    sound.soundInput().findDevice([&found](bool exists) { found.set_value(exists); });
    auto answer = found.get_future();
    ASSERT_EQ(answer.wait_for(10s), std::future_status::ready);
    EXPECT_FALSE(answer.get());
    EXPECT_FALSE(sound.setInputCaptureEnabled(true));
}

// A sound server that hangs (its process stopped) holds the search for the input and its opening
// no longer than the five seconds every wait for the server is given (and a moment for the answer
// to come back), then the input is not there; the audio library is not asked instead (it would
// wait on the same server for ever).
TEST_F(PulseAudioInputTest, AHungServerHoldsTheSearchOnlyAFewSeconds) {
    SoundSystemOptions options;
    options.output = SoundSystemOptions::Output::Offline;
    options.soundFonts = {QStringLiteral("/none.sf2")};
    SoundSystem sound(options);

    constexpr auto promised = std::chrono::milliseconds(PulseClient::WaitMs) + 500ms;
    ASSERT_EQ(::kill(static_cast<pid_t>(server->pid()), SIGSTOP), 0);
    // Both at once, each within the promise from its own start.
    std::promise<bool> found;
    sound.soundInput().findDevice([&found](bool exists) { found.set_value(exists); });
    auto answer = found.get_future();
    auto opened =
        std::async(std::launch::async, [&sound] { return sound.setInputCaptureEnabled(true); });
    const auto deadline = std::chrono::steady_clock::now() + promised;
    const bool answered = answer.wait_until(deadline) == std::future_status::ready;
    const bool openAnswered = opened.wait_until(deadline) == std::future_status::ready;
    ::kill(static_cast<pid_t>(server->pid()), SIGCONT);
    ASSERT_TRUE(answered) << "the search for the input waited for the hung server";
    EXPECT_FALSE(answer.get());
    ASSERT_TRUE(openAnswered) << "opening the input waited for the hung server";
    EXPECT_FALSE(opened.get());
}

} // namespace
} // namespace orvante
