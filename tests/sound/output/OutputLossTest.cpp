#include "midi/MidiErrorSink.h"
#include "midi/MidiOut.h"
#include "sound/SoundSystem.h"
#include "sound/engine/AudioEngine.h"
#include "support/MonitorRecording.h"
#include "support/ScopedEnvironment.h"
#include "support/SignalAnalysis.h"
#include "support/SoundServer.h"

#include <QProcess>
#include <QStringList>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <signal.h>
#include <thread>

namespace orvante {
namespace {

using orvante::test::ScopedEnvironment;
using orvante::test::SoundServer;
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

// A private sound server of each kind that the sound system plays into, and the output messages
// it gives.
class OutputLoss : public ::testing::TestWithParam<SoundServer::Kind> {
protected:
    void SetUp() override {
        ASSERT_TRUE(server->isRunning()) << server->error().toStdString();
        server->addTo(environment);
    }

    std::unique_ptr<SoundSystem> startSound(const QString& soundFont) {
        SoundSystemOptions options;
        options.soundFonts = {soundFont};
        options.sequencerDevice = QStringLiteral("/nonexistent/snd/seq");
        auto sound = std::make_unique<SoundSystem>(options);
        sound->setOutputMessages([this](const QString& text) { messages.add(text); });
        return sound;
    }

    // What the program calls its output on this server: the sink, and the server as it calls
    // itself.
    QString serverOutput() const {
        return QStringLiteral("%1 (%2)").arg(QLatin1String(SoundServer::kSink),
                                             server->serverName());
    }

    std::unique_ptr<SoundServer> server = SoundServer::start(GetParam());
    ScopedEnvironment environment;
    Messages messages;
};

// The sound server ends during the run (its process killed): the null clock takes over at once
// with a message naming the lost output and the server as it calls itself, the engine keeps
// real-time pace, and once the server is back a retry opens it again. (What reaches the server's
// sink is checked end to end.)
TEST_P(OutputLoss, KilledServerFallsBackToTheNullClockAndRetryUsesItAgain) {
    const std::unique_ptr<SoundSystem> system =
        startSound(QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2"));
    SoundSystem& sound = *system;
    const QString device = sound.outputName();
    ASSERT_EQ(device, serverOutput());

    MidiOut out(sound.midiPort(), nullptr);
    ASSERT_TRUE(out.OpenMidiOut(0));
    out.NoteOn(0, 60, 100); // sounding when the server goes
    server->killHard();
    ASSERT_TRUE(waitUntil([this] { return !messages.all().isEmpty(); }, 5000ms))
        << "no message; on " << sound.outputName().toStdString();
    EXPECT_EQ(sound.outputName(), QStringLiteral("null clock"));
    ASSERT_EQ(messages.all().size(), 1);
    EXPECT_TRUE(
        messages.all()[0].startsWith(QStringLiteral("The sound output was lost: %1.").arg(device)))
        << messages.all()[0].toStdString();

    // Everything goes on at real-time pace on the null clock.
    const qint64 before = sound.engine().renderedFrames();
    std::this_thread::sleep_for(1000ms);
    const qint64 during = sound.engine().renderedFrames() - before;
    EXPECT_GT(during, AudioEngine::SampleRate * 8 / 10);
    EXPECT_LT(during, AudioEngine::SampleRate * 12 / 10);
    out.NoteOff(0, 60);

    ASSERT_TRUE(server->restart()) << server->error().toStdString();
    sound.retryLostOutput();
    ASSERT_TRUE(waitUntil([this] { return messages.all().size() > 1; }, 10000ms))
        << "no message; on " << sound.outputName().toStdString();
    EXPECT_EQ(sound.outputName(), serverOutput());
    ASSERT_GE(messages.all().size(), 2);
    EXPECT_EQ(messages.all()[1], QStringLiteral("The sound output is back: %1.").arg(device));
}

// The server stops taking the program's sound for a while (its process held up for a second and
// a half, as on a machine too busy to run it): within a second the program says so, and once the
// server answers again the sound goes on through a new stream, and the sink plays it.
TEST_P(OutputLoss, AServerThatStopsTakingTheSoundIsToldOfAndPlaysOnThroughANewStream) {
    const std::unique_ptr<SoundSystem> system =
        startSound(QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2"));
    SoundSystem& sound = *system;
    ASSERT_EQ(sound.outputName(), serverOutput());
    // A listener keeps the null sink playing, as a sound card would.
    test::MonitorRecording monitor(*server);
    ASSERT_TRUE(monitor.isRecording()) << monitor.error().toStdString();
    MidiOut out(sound.midiPort(), nullptr);
    ASSERT_TRUE(out.OpenMidiOut(0));
    out.SelectProgram(0, 0, 16); // an organ: it sounds for as long as its key is down
    out.NoteOn(0, 60, 100);
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(messages.all().isEmpty()) << messages.all().join(u'\n').toStdString();

    const auto stopped = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(static_cast<pid_t>(server->pid()), SIGSTOP), 0);
    const bool told = waitUntil([this] { return !messages.all().isEmpty(); }, 1400ms);
    const auto noticed = std::chrono::steady_clock::now() - stopped;
    std::this_thread::sleep_until(stopped + 1500ms);
    ::kill(static_cast<pid_t>(server->pid()), SIGCONT);
    ASSERT_TRUE(told) << "nothing said while the server took no sound";
    std::printf("noticed after %.0f ms\n",
                std::chrono::duration<double, std::milli>(noticed).count());
    EXPECT_LT(noticed, 1000ms);
    EXPECT_EQ(messages.all()[0],
              QStringLiteral("The sound output stopped taking sound: %1. Starting it again.")
                  .arg(serverOutput()));
    ASSERT_TRUE(waitUntil([this] { return messages.all().size() >= 2; }, 6000ms));
    EXPECT_EQ(messages.all()[1],
              QStringLiteral("The sound output is back: %1.").arg(serverOutput()));
    EXPECT_EQ(sound.outputName(), serverOutput());

    // The organ goes on at the sink.
    std::this_thread::sleep_for(300ms);
    const std::size_t from = monitor.frames();
    std::this_thread::sleep_for(700ms);
    monitor.stop();
    const std::vector<float> heard = test::ChannelOf(monitor.samples());
    EXPECT_GT(test::Peak(heard, from), 0.05) << "the sink plays nothing after the new stream came";
    EXPECT_EQ(messages.all().size(), 2) << messages.all().join(u'\n').toStdString();
    out.NoteOff(0, 60);
}

// Without a loss a retry changes nothing: the device in use stays.
TEST_P(OutputLoss, RetryWithoutALossKeepsTheDevice) {
    const std::unique_ptr<SoundSystem> system = startSound(QStringLiteral("/none.sf2"));
    SoundSystem& sound = *system;
    ASSERT_EQ(sound.outputName(), serverOutput());
    // A fresh null sink takes up to its first long block before it plays a new stream. The
    // engine's clock: frames rendered, or, once the idle output pauses, the time it keeps.
    const qint64 start = sound.engine().clockFrame();
    ASSERT_TRUE(waitUntil([&] { return sound.engine().clockFrame() > start; }, 5000ms))
        << "the device never pulled";
    const qint64 before = sound.engine().clockFrame();
    sound.retryLostOutput();
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(sound.outputName(), serverOutput());
    EXPECT_TRUE(messages.all().isEmpty());
    EXPECT_GT(sound.engine().clockFrame(), before + AudioEngine::SampleRate / 4)
        << "the device stopped keeping time";
}

// A program stopped three times for most of a second while it plays (a busy machine): each time
// its output runs out of sound and the server skips what it missed, and each time the sound goes
// on at the sink as soon as the program does, and for good, with nothing said (the stream was
// only late, never stopped taking sound: the program's own stall is not the output's).
TEST_P(OutputLoss, AfterTheProgramWasHeldUpItsSoundGoesOnAtTheSink) {
    test::MonitorRecording monitor(*server);
    ASSERT_TRUE(monitor.isRecording()) << monitor.error().toStdString();
    QProcess player;
    player.setProcessEnvironment(server->clientEnvironment());
    player.setProcessChannelMode(QProcess::MergedChannels);
    player.start(QStringLiteral(ORGAN_PLAYER), {});
    ASSERT_TRUE(player.waitForReadyRead(20000)) << player.errorString().toStdString();
    QByteArray said = player.readAll();
    ASSERT_TRUE(said.startsWith("playing on " + QByteArray(SoundServer::kSink)))
        << said.constData();
    std::this_thread::sleep_for(500ms);
    const auto pid = static_cast<pid_t>(player.processId());
    for (int stall = 0; stall < 3; ++stall) {
        ::kill(pid, SIGSTOP);
        std::this_thread::sleep_for(800ms);
        ::kill(pid, SIGCONT);
        std::this_thread::sleep_for(700ms);
    }
    const std::size_t from = monitor.frames();
    std::this_thread::sleep_for(1000ms);
    monitor.stop();
    player.waitForReadyRead(100);
    said += player.readAll();
    player.kill();
    player.waitForFinished(5000);

    // Not a moment of the last second is silent at the sink.
    const std::vector<float> heard = test::ChannelOf(monitor.samples());
    constexpr std::size_t window = SoundServer::kRate / 100;
    std::size_t silent = 0;
    for (std::size_t at = from; at + window <= heard.size(); at += window) {
        if (test::Rms(heard, at, at + window) < 0.01)
            ++silent;
    }
    EXPECT_GT(heard.size(), from + SoundServer::kRate / 2) << "the sink recorded too little";
    EXPECT_EQ(silent, 0u) << "10 ms pieces of silence at the sink in the last second";
    EXPECT_FALSE(said.contains("stopped taking sound")) << said.constData();
}

INSTANTIATE_TEST_SUITE_P(OutputLoss, OutputLoss, ::testing::ValuesIn(SoundServer::kAllKinds),
                         SoundServer::KindName());

} // namespace
} // namespace orvante
