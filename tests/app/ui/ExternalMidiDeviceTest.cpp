#include "app/ControlPanel.h"
#include "app/ProgramWindow.h"
#include "guidance/ui/MessagePanel.h"
#include "look/Artwork.h"
#include "midi/MidiOut.h"
#include "playback/ScoreExport.h"
#include "playback/ScorePlayer.h"
#include "score/PitchGrid.h"
#include "score/ScoreDocument.h"
#include "sound/SoundSystem.h"
#include "sound/engine/AudioEngine.h"
#include "support/FileFlowFakes.h"
#include "support/JackMidiReceiver.h"
#include "support/JackServer.h"
#include "support/PipeWireServer.h"
#include "support/SignalAnalysis.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

using namespace orvante;
using namespace orvante::test;

namespace {

constexpr int kColumns = 200;

// The whole program with its own sound system (no sound device: the engine is rendered by the
// test) beside a private JACK server and a receiving client on it.
class ExternalMidiDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running()) << server.log().toStdString();
        ASSERT_TRUE(receiver->isOpen());
        SoundSystemOptions options;
        options.output = SoundSystemOptions::Output::Offline;
        options.soundFonts = {QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2")};
        options.sequencerDevice = QStringLiteral("/nonexistent/seq");
        sound = std::make_unique<SoundSystem>(options);
        program =
            std::make_unique<ProgramWindow>(art, sound->midiPort(), sound->mediaControl(), &prompt);
        program->load();
        writeScore();
    }
    void TearDown() override {
        if (program)
            program->window().close();
    }

    // 200 columns of voice 1 climbing and falling, 40 ms each.
    void writeScore() {
        ScoreDocument& document = program->window().document();
        Score& score = document.score();
        score.AddColumns(kColumns - score.NoteCount());
        for (int c = 1; c <= kColumns; ++c) {
            score.setBeatText(1, c, QStringLiteral("1"));
            score.setHeadTop(1, c, PitchGrid::HeadTopOf(3 + (c * 5) % 11));
        }
        document.Text6().setText(QStringLiteral("40"));
        document.Text4().setText(QString::number(kColumns));
    }

    QComboBox& deviceList() { return *program->window().controlPanel().deviceList(); }
    QStringList listedDevices() {
        QStringList names;
        for (int row = 0; row < deviceList().count(); ++row)
            names << deviceList().itemText(row);
        return names;
    }
    // Drops the list down as the user does, and chooses the entry with this name.
    void choose(const QString& name) {
        deviceList().showPopup();
        deviceList().hidePopup();
        const int row = deviceList().findText(name);
        ASSERT_GE(row, 0) << name.toStdString();
        deviceList().setCurrentIndex(row);
        emit deviceList().activated(row);
    }
    void trigger(const char* action) { program->window().action(QLatin1String(action))->trigger(); }
    ScorePlayer& player() { return program->playback().player(); }
    MessagePanel& messagePanel() { return *program->window().controlPanel().messagePanel(); }

    JackServer server;
    std::unique_ptr<JackMidiReceiver> receiver = std::make_unique<JackMidiReceiver>();
    Artwork art{Artwork::defaultFolder()};
    orvante::testing::ScriptedPrompt prompt;
    std::unique_ptr<SoundSystem> sound;
    std::unique_ptr<ProgramWindow> program;
};

TEST_F(ExternalMidiDeviceTest, ListShowsTheReceiverOnlyWhileItRuns) {
    deviceList().showPopup();
    deviceList().hidePopup();
    const QStringList builtIn = {QStringLiteral("MIDI Mapper (built-in synthesizer)"),
                                 QStringLiteral("Built-in synthesizer")};
    EXPECT_EQ(listedDevices(), builtIn + QStringList{QStringLiteral("receiver:in")});

    // A device plugged in while the program runs shows the next time the list drops down.
    JackMidiReceiver later(QStringLiteral("keyboard"));
    ASSERT_TRUE(later.isOpen());
    EXPECT_EQ(deviceList().findText(QStringLiteral("keyboard:in")), -1);
    deviceList().showPopup();
    deviceList().hidePopup();
    EXPECT_EQ(deviceList().count(), 4);
    EXPECT_GE(deviceList().findText(QStringLiteral("keyboard:in")), 2);

    later.vanish();
    receiver->vanish();
    deviceList().showPopup();
    deviceList().hidePopup();
    EXPECT_EQ(listedDevices(), builtIn);
    EXPECT_FALSE(messagePanel().isVisible());
}

// The receiver gets what "Export MIDI File" writes for the score, byte for byte, and every note
// within a millisecond of its place.
TEST_F(ExternalMidiDeviceTest, ChosenReceiverGetsThePlaybackFrameExact) {
    choose(QStringLiteral("receiver:in"));
    ASSERT_NE(program->window().midiOut().midiOutHandle(), 0u);
    const PlayedMessages expected = PerformScore(program->window().document()).played.messages;
    ASSERT_GT(expected.size(), std::size_t{kColumns});

    // The player looks the program's own 100 ms ahead. A tick later than that cannot be placed
    // on time by any output (the player then moves the rest of the playback back, and says so),
    // and the test's JACK server has no real-time scheduling: on a loaded machine its driver can
    // lose whole periods (an xrun), moving its frame clock on past them, and what was due in the
    // lost time comes together afterwards, from any output. A playing the program or the server
    // reports spoiled that way says nothing about the road from the player's stamps to the
    // receiver, so the score is played again, at most three times in all, and the test fails
    // when every playing was spoiled.
    ASSERT_EQ(player().lookAheadMs(), 100.0);
    const auto isNoteOn = [](quint32 packed) {
        return (packed & 0xF0) == 0x90 && ((packed >> 16) & 0x7F) != 0;
    };
    std::vector<std::size_t> expectedOns;
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (isNoteOn(expected[i].packed))
            expectedOns.push_back(i);
    ASSERT_EQ(expectedOns.size(), std::size_t{kColumns});
    for (int attempt = 1; attempt <= 3; ++attempt) {
        const int xrunsBefore = receiver->xruns();
        const int lateBefore = player().fellBehind();
        const std::size_t before = receiver->events().size();
        trigger("mnuPlayScore");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !player().timerEnabled(); }, 30000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return receiver->events().size() >= before + expected.size(); }, 2000))
            << receiver->events().size() - before << " of " << expected.size() << " messages came";
        const std::vector<JackMidiReceiver::Event> all = receiver->events();
        const std::vector<JackMidiReceiver::Event> received(
            all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        // The first playing is exactly what the export writes; a later one begins by ending the
        // note the one before left sounding, so from then on only its notes are compared.
        // (PipeWire's JACK service hands a note-on of velocity 0 on as the note-off it means,
        // with the release velocity 64.)
        const auto asDelivered = [this](quint32 packed) {
            const bool silentNoteOn = (packed & 0xF0) == 0x90 && ((packed >> 16) & 0x7F) == 0;
            return server.name() == QLatin1String("PipeWire") && silentNoteOn
                       ? (packed & 0xFF0F) | 0x80 | (64u << 16)
                       : packed;
        };
        if (attempt == 1) {
            ASSERT_EQ(received.size(), expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ(received[i].packed(), asDelivered(expected[i].packed)) << "message " << i;
        }
        std::vector<JackMidiReceiver::Event> ons;
        for (const JackMidiReceiver::Event& event : received)
            if (isNoteOn(event.packed()))
                ons.push_back(event);
        ASSERT_EQ(ons.size(), expectedOns.size());

        const double framesPerMs = receiver->sampleRate() / 1000.0;
        double worstMs = 0.0;
        for (std::size_t k = 0; k < ons.size(); ++k) {
            ASSERT_EQ(ons[k].packed(), expected[expectedOns[k]].packed) << "note " << k;
            const double idealMs =
                double(expected[expectedOns[k]].timeMs - expected[expectedOns[0]].timeMs);
            const double actualMs = double(ons[k].frame - ons[0].frame) / framesPerMs;
            worstMs = std::max(worstMs, std::abs(actualMs - idealMs));
        }
        const int xruns = receiver->xruns() - xrunsBefore;
        const int late = player().fellBehind() - lateBefore;
        std::cout << "attempt " << attempt << " (" << server.name().toStdString()
                  << "): note-ons: " << ons.size()
                  << ", worst deviation from their ideal times: " << worstMs
                  << " ms, server xruns: " << xruns << ", ticks too late: " << late << "\n";
        if (xruns == 0 && late == 0) {
            EXPECT_LE(worstMs, 1.0);
            EXPECT_FALSE(messagePanel().isVisible());
            return;
        }
    }
    FAIL() << "the JACK server lost time, or the player fell behind, in every attempt";
}

// The same through PipeWire's JACK service, as JACK programs run on a PipeWire desktop (pw-jack):
// the case above in a process of its own whose JACK library is PipeWire's, against a private
// PipeWire stack.
TEST(ExternalMidiDeviceOnPipeWire, ChosenReceiverGetsThePlaybackFrameExact) {
    const std::unique_ptr<SoundServer> stack = SoundServer::start(SoundServer::Kind::PipeWire);
    ASSERT_TRUE(stack->isRunning()) << stack->error().toStdString();
    const QString launcher = QStandardPaths::findExecutable(QStringLiteral("pw-jack"));
    ASSERT_FALSE(launcher.isEmpty())
        << "pw-jack is not installed (scripts/bootstrap.sh installs it)";
    QProcessEnvironment environment = static_cast<PipeWireServer&>(*stack).jackEnvironment();
    environment.insert(QLatin1String(JackServer::kPipeWireVariable), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(launcher, {QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                           QStringLiteral("--gtest_filter=ExternalMidiDeviceTest."
                                          "ChosenReceiverGetsThePlaybackFrameExact")});
    ASSERT_TRUE(child.waitForStarted()) << child.errorString().toStdString();
    const bool finished = child.waitForFinished(120000);
    const QByteArray output = child.readAll();
    std::cout << output.toStdString();
    ASSERT_TRUE(finished) << "the case on PipeWire did not end";
    EXPECT_TRUE(output.contains("(PipeWire)")) << "the case did not run on PipeWire's service";
    EXPECT_FALSE(output.contains("[  SKIPPED ]"));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
}

TEST_F(ExternalMidiDeviceTest, DeviceKilledMidPlaybackGivesTheMessageAndTheProgramGoesOn) {
    QProcess device; // killed by its destructor on every path
    device.start(QStringLiteral(MIDI_RECEIVER), {QStringLiteral("device")});
    ASSERT_TRUE(device.waitForReadyRead(10000));
    ASSERT_EQ(device.readAll().trimmed(), "ready");
    choose(QStringLiteral("device:in"));
    trigger("mnuPlayScore");
    ASSERT_TRUE(QTest::qWaitFor([&] { return player().playPosition() >= 20; }, 10000));
    EXPECT_FALSE(messagePanel().isVisible());
    device.kill();
    ASSERT_TRUE(device.waitForFinished(5000));
    const QString gone = sound->midiPort().errorText(MidiError::PortVanished);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return messagePanel().isVisible() && messagePanel().text() == gone; }, 5000));
    EXPECT_TRUE(player().timerEnabled());

    trigger("mnuStop");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !player().timerEnabled(); }, 5000));
    trigger("mnuAllSoundOff");
    EXPECT_EQ(messagePanel().text(), gone);

    // Back on the built-in synthesizer, Play Note C4 sounds middle C.
    choose(QStringLiteral("Built-in synthesizer"));
    ASSERT_NE(program->window().midiOut().midiOutHandle(), 0u);
    trigger("mnuPlayNoteC4");
    const std::vector<float> sound44k =
        ChannelOf(sound->engine().renderFrames(AudioEngine::SampleRate / 2));
    const std::optional<double> pitch =
        EstimatePitch(sound44k, AudioEngine::SampleRate, 4410, 8192);
    ASSERT_TRUE(pitch.has_value());
    EXPECT_NEAR(*pitch, 261.6, 4.0);
}

// A receiver that left and came back under the same name is played to again: Play tries the
// chosen port again, says it is back and plays, while the list still shows it chosen.
TEST_F(ExternalMidiDeviceTest, RestartedReceiverIsFoundAgainByPlay) {
    choose(QStringLiteral("receiver:in"));
    trigger("mnuPlayNoteC4");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !receiver->events().empty(); }, 5000));
    receiver->vanish();
    // The port is noticed gone by the next message that fails.
    const QString gone = sound->midiPort().errorText(MidiError::PortVanished);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            trigger("mnuPlayNoteC4");
            return messagePanel().text() == gone;
        },
        5000));
    trigger("mnuPlayScore"); // still gone: said again, and the player plays on regardless
    EXPECT_EQ(messagePanel().text(), gone);
    trigger("mnuStop");

    receiver = std::make_unique<JackMidiReceiver>();
    ASSERT_TRUE(receiver->isOpen());
    trigger("mnuPlayScore");
    EXPECT_EQ(messagePanel().text(), QStringLiteral("The MIDI output port is back: receiver:in."));
    EXPECT_EQ(deviceList().currentText(), QStringLiteral("receiver:in"));
    const auto noteOns = [&] {
        std::size_t count = 0;
        for (const JackMidiReceiver::Event& event : receiver->events())
            count += (event.packed() & 0xF0) == 0x90 && (event.packed() >> 16) != 0;
        return count;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return noteOns() >= 3; }, 5000))
        << "the receiver that came back got " << receiver->events().size() << " messages";
    trigger("mnuStop");
    EXPECT_EQ(messagePanel().text(), QStringLiteral("The MIDI output port is back: receiver:in."));
}

// The JACK server stops while its port is chosen; choosing another device then, Play, Stop and
// Play Note C4 all work (choosing once ended the program with SIGPIPE).
TEST_F(ExternalMidiDeviceTest, JackServerStopsThenAnotherDeviceIsChosenAndEverythingGoesOn) {
    receiver.reset(); // this process's own client leaves while the server is there
    QProcess device;  // the receiving client; killed by its destructor on every path
    device.start(QStringLiteral(MIDI_RECEIVER), {QStringLiteral("device")});
    ASSERT_TRUE(device.waitForReadyRead(10000));
    choose(QStringLiteral("device:in"));
    trigger("mnuPlayNoteC4");
    QByteArray received;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            received += device.readAllStandardOutput();
            return received.contains("event 90 3c 7f");
        },
        5000))
        << received.toStdString();

    server.terminate();
    choose(QStringLiteral("Built-in synthesizer"));
    ASSERT_NE(program->window().midiOut().midiOutHandle(), 0u);
    EXPECT_EQ(listedDevices(), (QStringList{QStringLiteral("MIDI Mapper (built-in synthesizer)"),
                                            QStringLiteral("Built-in synthesizer")}));

    trigger("mnuPlayScore");
    ASSERT_TRUE(QTest::qWaitFor([&] { return player().playPosition() >= 5; }, 5000));
    const std::vector<float> playing =
        ChannelOf(sound->engine().renderFrames(AudioEngine::SampleRate / 2));
    EXPECT_GT(Rms(playing), 0.005) << "Play was not heard";
    trigger("mnuStop");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !player().timerEnabled(); }, 5000));
    sound->engine().renderFrames(AudioEngine::SampleRate); // what Play queued, and its tails

    trigger("mnuPlayNoteC4");
    const std::vector<float> c4 =
        ChannelOf(sound->engine().renderFrames(AudioEngine::SampleRate / 2));
    const std::optional<double> pitch = EstimatePitch(c4, AudioEngine::SampleRate, 4410, 8192);
    ASSERT_TRUE(pitch.has_value());
    EXPECT_NEAR(*pitch, 261.6, 4.0);
    device.kill();
    device.waitForFinished(5000);
}

} // namespace
