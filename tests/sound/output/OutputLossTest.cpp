#include "midi/MidiErrorSink.h"
#include "midi/MidiOut.h"
#include "sound/SoundSystem.h"
#include "sound/engine/AudioEngine.h"
#include "support/PulseServer.h"
#include "support/ScopedEnvironment.h"

#include <QStringList>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>

namespace orvante {
namespace {

using orvante::test::PulseServer;
using orvante::test::ScopedEnvironment;
using namespace std::chrono_literals;

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

struct Messages {
    void add(const QString& text) {
        const std::lock_guard lock(mutex);
        texts.append(text);
    }
    QStringList all() {
        const std::lock_guard lock(mutex);
        return texts;
    }
    std::mutex mutex;
    QStringList texts;
};

// A private sound server that the sound system plays into, and the output messages it gives.
class OutputLoss : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
        server.addTo(environment);
    }

    std::unique_ptr<SoundSystem> startSound(const QString& soundFont) {
        SoundSystemOptions options;
        options.soundFonts = {soundFont};
        options.sequencerDevice = QStringLiteral("/nonexistent/snd/seq");
        auto sound = std::make_unique<SoundSystem>(options);
        sound->setOutputMessages([this](const QString& text) { messages.add(text); });
        return sound;
    }

    PulseServer server;
    ScopedEnvironment environment;
    Messages messages;
};

// The sound server ends during the run (its process killed): the null clock takes over at once
// with a message naming the lost output, the engine keeps real-time pace, and once the server is
// back a retry opens it again. (What reaches the server's sink is checked end to end.)
TEST_F(OutputLoss, KilledServerFallsBackToTheNullClockAndRetryUsesItAgain) {
    const std::unique_ptr<SoundSystem> system =
        startSound(QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2"));
    SoundSystem& sound = *system;
    const QString device = sound.outputName();
    ASSERT_TRUE(device.contains(QLatin1String("pulseaudio"))) << device.toStdString();

    MidiOut out(sound.midiPort(), nullptr);
    ASSERT_TRUE(out.OpenMidiOut(0));
    out.NoteOn(0, 60, 100); // sounding when the server goes
    server.killHard();
    ASSERT_TRUE(waitUntil([this] { return !messages.all().isEmpty(); }, 5000ms))
        << "no message; on " << sound.outputName().toStdString();
    EXPECT_EQ(sound.outputName(), QStringLiteral("null clock"));
    ASSERT_EQ(messages.all().size(), 1);
    EXPECT_TRUE(messages.all()[0].contains(device)) << messages.all()[0].toStdString();
    EXPECT_TRUE(messages.all()[0].contains(QLatin1String("lost")));

    // Everything goes on at real-time pace on the null clock.
    const qint64 before = sound.engine().renderedFrames();
    std::this_thread::sleep_for(1000ms);
    const qint64 during = sound.engine().renderedFrames() - before;
    EXPECT_GT(during, AudioEngine::SampleRate * 8 / 10);
    EXPECT_LT(during, AudioEngine::SampleRate * 12 / 10);
    out.NoteOff(0, 60);

    ASSERT_TRUE(server.restart()) << server.error().toStdString();
    sound.retryLostOutput();
    ASSERT_TRUE(waitUntil([this] { return messages.all().size() > 1; }, 10000ms))
        << "no message; on " << sound.outputName().toStdString();
    EXPECT_TRUE(sound.outputName().contains(QLatin1String("pulseaudio")));
    ASSERT_GE(messages.all().size(), 2);
    EXPECT_TRUE(messages.all()[1].contains(QLatin1String("back")));
}

// Without a loss a retry changes nothing: the device in use stays.
TEST_F(OutputLoss, RetryWithoutALossKeepsTheDevice) {
    const std::unique_ptr<SoundSystem> system = startSound(QStringLiteral("/none.sf2"));
    SoundSystem& sound = *system;
    ASSERT_TRUE(sound.outputName().contains(QLatin1String("pulseaudio")));
    // A fresh null sink takes up to its first long block before it plays a new stream. The
    // engine's clock: frames rendered, or, once the idle output pauses, the time it keeps.
    const qint64 start = sound.engine().clockFrame();
    ASSERT_TRUE(waitUntil([&] { return sound.engine().clockFrame() > start; }, 5000ms))
        << "the device never pulled";
    const qint64 before = sound.engine().clockFrame();
    sound.retryLostOutput();
    std::this_thread::sleep_for(600ms);
    EXPECT_TRUE(sound.outputName().contains(QLatin1String("pulseaudio")));
    EXPECT_TRUE(messages.all().isEmpty());
    EXPECT_GT(sound.engine().clockFrame(), before + AudioEngine::SampleRate / 4)
        << "the device stopped keeping time";
}

} // namespace
} // namespace orvante
