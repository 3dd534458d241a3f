#include "sound/midiports/ExternalMidiPorts.h"

#include "midi/MidiPort.h"
#include "support/JackMidiReceiver.h"
#include "support/JackServer.h"

#include <QElapsedTimer>
#include <QThread>
#include <cmath>
#include <gtest/gtest.h>

using namespace orvante;
using namespace orvante::test;

namespace {

const QString kNoSequencer = QStringLiteral("/nonexistent/seq");

// Waits up to five seconds for the condition.
template <typename Condition> bool waitFor(Condition condition) {
    for (int i = 0; i < 500; ++i) {
        if (condition())
            return true;
        QThread::msleep(10);
    }
    return condition();
}

} // namespace

TEST(ExternalMidiPorts, NoJackServerAndNoSequencerListNothing) {
    qputenv("JACK_DEFAULT_SERVER", "orvante-test-no-such-server");
    ExternalMidiPorts ports(kNoSequencer);
    EXPECT_TRUE(ports.names().isEmpty());
    int slot = 0;
    EXPECT_EQ(ports.open(0, &slot), MidiError::BadDeviceId);
}

TEST(ExternalMidiPorts, ListsOtherClientsMidiInputsAfreshAndNotOurOwnPort) {
    JackServer server;
    ASSERT_TRUE(server.running()) << server.log().toStdString();
    ExternalMidiPorts ports(kNoSequencer);
    EXPECT_TRUE(ports.names().isEmpty());

    // Started after the list was first read: it appears once the list is read again.
    JackMidiReceiver synth(QStringLiteral("hardware synth"));
    ASSERT_TRUE(synth.isOpen());
    ports.refresh();
    ASSERT_EQ(ports.names(), QStringList{QStringLiteral("hardware synth:in")});

    int slot = 0;
    ASSERT_EQ(ports.open(0, &slot), MidiError::Ok);
    ports.refresh();
    EXPECT_EQ(ports.names(), QStringList{QStringLiteral("hardware synth:in")});
    EXPECT_EQ(ports.close(slot), MidiError::Ok);
}

// Messages stamped a few milliseconds apart reach the receiver exactly that far apart, even
// when they are all handed over at once, long before they are due.
TEST(ExternalMidiPorts, JackMessagesArriveAtTheirOwnFrames) {
    JackServer server(1024);
    ASSERT_TRUE(server.running()) << server.log().toStdString();
    JackMidiReceiver receiver;
    ASSERT_TRUE(receiver.isOpen());
    ExternalMidiPorts ports(kNoSequencer);
    int slot = 0;
    ASSERT_EQ(ports.open(0, &slot), MidiError::Ok);

    // Spacings of 1, 7, 13.3 ms ... in engine frames; several fall into one period of 21 ms.
    const qint64 start = *ports.clockFrame(slot) + MidiPort::FrameRate / 10;
    const qint64 steps[] = {0, 44, 309, 587, 1500, 1501, 5000, 30000};
    for (unsigned i = 0; i < 8; ++i)
        ASSERT_EQ(ports.send(slot, 0x7F0090u + (60u + i) * 256, start + steps[i]), MidiError::Ok);
    // Untimed messages keep their place behind the timed ones.
    ASSERT_EQ(ports.send(slot, 0x0078B0u, std::nullopt), MidiError::Ok);

    ASSERT_TRUE(waitFor([&] { return receiver.events().size() == 9; }));
    const auto events = receiver.events();
    const double rate = receiver.sampleRate();
    for (unsigned i = 0; i < 8; ++i) {
        EXPECT_EQ(events[i].packed(), 0x7F0090u + (60u + i) * 256);
        const double expected = double(steps[i]) * rate / MidiPort::FrameRate;
        EXPECT_NEAR(double(events[i].frame - events[0].frame), expected, 2.0) << "event " << i;
    }
    EXPECT_EQ(events[8].packed(), 0x0078B0u);
    EXPECT_GE(events[8].frame, events[7].frame);
    EXPECT_EQ(ports.close(slot), MidiError::Ok);
}

TEST(ExternalMidiPorts, VanishedJackPortRefusesMessagesAndClosesCleanly) {
    JackServer server;
    ASSERT_TRUE(server.running()) << server.log().toStdString();
    JackMidiReceiver receiver;
    ExternalMidiPorts ports(kNoSequencer);
    int slot = 0;
    ASSERT_EQ(ports.open(0, &slot), MidiError::Ok);
    ASSERT_EQ(ports.send(slot, 0x7F3C91u, std::nullopt), MidiError::Ok);

    receiver.vanish();
    EXPECT_TRUE(waitFor([&] { return ports.send(slot, 0x003C91u, std::nullopt) != 0; }));
    EXPECT_EQ(ports.send(slot, 0x003C91u, std::nullopt), MidiError::PortVanished);
    EXPECT_EQ(ports.close(slot), MidiError::Ok);
    // Gone from the list too; opening what was listed before reports the port as gone.
    EXPECT_EQ(ports.open(0, &slot), MidiError::PortVanished);
    ports.refresh();
    EXPECT_TRUE(ports.names().isEmpty());
}

// A JACK server that hangs (its process stopped) answers nothing. Reading the list, opening and
// closing never hold the caller longer than their limits: a late list keeps the one before, an
// open fails as "not responding", and once the server goes on again everything works as before.
TEST(ExternalMidiPorts, AHungServerHoldsNoCallPastItsLimit) {
    using namespace std::chrono_literals;
    JackServer server;
    ASSERT_TRUE(server.running()) << server.log().toStdString();
    JackMidiReceiver synth(QStringLiteral("hardware synth"));
    ASSERT_TRUE(synth.isOpen());
    ExternalMidiPorts ports(kNoSequencer, {200ms, 300ms, 200ms});
    const QStringList listed{QStringLiteral("hardware synth:in")};
    ASSERT_EQ(ports.names(), listed);
    int open = 0;
    ASSERT_EQ(ports.open(0, &open), MidiError::Ok);

    server.pause();
    QElapsedTimer held;
    held.start();
    ports.refresh();
    EXPECT_LT(held.restart(), 1000) << "reading the list waited for the hung server";
    EXPECT_EQ(ports.names(), listed);
    EXPECT_TRUE(ports.serverHanging());
    EXPECT_EQ(ports.close(open), MidiError::Ok);
    EXPECT_LT(held.restart(), 1000) << "closing waited for the hung server";
    int slot = 0;
    EXPECT_EQ(ports.open(0, &slot), MidiError::NotResponding);
    EXPECT_LT(held.restart(), 1000) << "opening waited for the hung server";
    ExternalMidiPorts later(kNoSequencer, {200ms, 300ms, 200ms});
    EXPECT_LT(held.restart(), 1000) << "the first reading waited for the hung server";

    server.resume();
    ASSERT_TRUE(waitFor([&] { return !ports.serverHanging(); }));
    JackMidiReceiver another(QStringLiteral("another synth"));
    ASSERT_TRUE(another.isOpen());
    ports.refresh();
    ASSERT_TRUE(ports.names().contains(QStringLiteral("another synth:in")))
        << ports.names().join(QStringLiteral(", ")).toStdString();
    ASSERT_EQ(
        ports.open(static_cast<int>(ports.names().indexOf(QStringLiteral("another synth:in"))),
                   &slot),
        MidiError::Ok);
    ASSERT_EQ(ports.send(slot, 0x7F3C90u, std::nullopt), MidiError::Ok);
    ASSERT_TRUE(waitFor([&] { return !another.events().empty(); }));
    EXPECT_EQ(another.events().front().packed(), 0x7F3C90u);
    EXPECT_EQ(ports.close(slot), MidiError::Ok);
}
