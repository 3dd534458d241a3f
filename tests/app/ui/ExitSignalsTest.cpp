#include "app/ExitSignals.h"

#include "app/MainWindow.h"
#include "app/ProgramWindow.h"
#include "look/Artwork.h"
#include "support/FakeMediaControl.h"
#include "support/RecordingMidiPort.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace orvante;

namespace {

const QStringList kStopAllMedia = {"stop sound",  "stop midi",  "stop cdaudio",  "stop capture",
                                   "close sound", "close midi", "close cdaudio", "close capture"};

class ExitSignalsTest : public ::testing::TestWithParam<int> {};

// A real signal sent to the process reaches the window's Exit through the event loop: the main
// window's shutdown runs (silence, the output closed, every media device stopped and closed)
// and the event loop ends with 0.
TEST_P(ExitSignalsTest, SignalRunsTheWindowsShutdownAndEndsTheLoopWithZero) {
    Artwork art{Artwork::defaultFolder()};
    RecordingMidiPort port{{QStringLiteral("Port A")}};
    FakeMediaControl media;
    ProgramWindow program{art, port, media};
    program.load();
    program.endOnExitSignals();
    ASSERT_TRUE(program.window().isVisible());
    media.commands.clear();
    port.messages.clear();

    // The application's own loop, as main() runs it: Exit ends that one.
    QTimer::singleShot(0, [] { ::kill(::getpid(), GetParam()); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(10000);
    EXPECT_EQ(QCoreApplication::exec(), 0);

    EXPECT_FALSE(program.window().isVisible());
    const std::vector<std::string> sent = test::describeMessages(port);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), "all off");
    EXPECT_TRUE(port.openHandles.empty());
    EXPECT_EQ(media.commands, kStopAllMedia);
}

INSTANTIATE_TEST_SUITE_P(TermIntHup, ExitSignalsTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP));

// A signal that comes while the first is still waiting for the event loop: the program ends at
// once by the signal's default action.
TEST(ExitSignalsDeathTest, SecondSignalBeforeTheFirstIsHandledEndsAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool called = false;
            ExitSignals handlers([&called] { called = true; });
            if (!handlers.isActive()) {
                std::_Exit(3);
            }
            ::raise(SIGINT);
            ::raise(SIGTERM);
            std::_Exit(called ? 4 : 5); // never reached: the second signal ended it
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

// The handlers go with the object: a later instance works again, and after the last one the
// previous disposition is back.
TEST(ExitSignals, HandlersAreRestoredAndCanBeInstalledAgain) {
    struct sigaction before {};
    ::sigaction(SIGHUP, nullptr, &before);
    for (int round = 0; round < 2; ++round) {
        int calls = 0;
        ExitSignals handlers([&calls] { ++calls; });
        ASSERT_TRUE(handlers.isActive());
        EXPECT_FALSE(ExitSignals([] {}).isActive()) << "a second instance took the handlers";
        ::raise(SIGHUP);
        EXPECT_TRUE(QTest::qWaitFor([&calls] { return calls > 0; }, 5000)) << "round " << round;
        EXPECT_EQ(calls, 1);
    }
    struct sigaction after {};
    ::sigaction(SIGHUP, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

} // namespace
