#include "app/BusAutolaunch.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <cstdlib>
#include <gtest/gtest.h>

namespace orvante {
namespace {

TEST(BusAutolaunchTest, OnlyAnAutolaunchThatCannotSucceedIsTurnedOff) {
    struct Case {
        const char* address;
        bool userBus;
        bool launcher;
        const char* expected;
    };
    for (const Case& c : std::array<Case, 6>{{
             {nullptr, false, false, "disabled:"},
             {"", false, false, "disabled:"},
             {"unix:path=/run/user/1000/bus", false, false, ""},
             {nullptr, true, false, ""},
             {nullptr, false, true, ""},
             {"unix:abstract=/tmp/x", true, true, ""},
         }}) {
        EXPECT_EQ(FutileBusAutolaunchAddress(c.address, c.userBus, c.launcher), c.expected)
            << (c.address ? c.address : "(unset)") << ' ' << c.userBus << ' ' << c.launcher;
    }
}

// The real probing of the environment: the user's bus socket, a launcher on the search path.
class BusEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid() && bin.isValid() && libraryFolder.isValid());
        for (std::size_t i = 0; i < Names.size(); ++i) {
            saved[i] = qgetenv(Names[i]);
            wasSet[i] = qEnvironmentVariableIsSet(Names[i]);
        }
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        qputenv("PATH", bin.path().toLocal8Bit());
    }
    void TearDown() override {
        for (std::size_t i = 0; i < Names.size(); ++i) {
            if (wasSet[i]) {
                qputenv(Names[i], saved[i]);
            } else {
                qunsetenv(Names[i]);
            }
        }
    }
    static bool touch(const QString& path, bool executable) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) &&
               (!executable || file.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    }

    static constexpr std::array<const char*, 3> Names{"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR",
                                                      "PATH"};
    std::array<QByteArray, 3> saved;
    std::array<bool, 3> wasSet{};
    QTemporaryDir runtime;
    QTemporaryDir bin;
    QTemporaryDir libraryFolder;
};

// The library's own place for the launcher is one of the test's folders, so the probing runs
// the same whether or not this machine has a launcher installed.
TEST_F(BusEnvironmentTest, NoBusAndNoLauncherIsSaidAtOnceAndAnythingElseIsLeftAlone) {
    const QByteArray ownPlace = QFile::encodeName(libraryFolder.filePath(QStringLiteral("launch")));
    const auto avoid = [&ownPlace] { AvoidFutileBusAutolaunch(ownPlace.constData()); };
    avoid();
    EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), "disabled:");

    // A launcher in the library's own place or on the search path may start a bus: it is left
    // to do so.
    for (const QString& launcher :
         {QFile::decodeName(ownPlace), bin.filePath(QStringLiteral("dbus-launch"))}) {
        SCOPED_TRACE(launcher.toStdString());
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        ASSERT_TRUE(touch(launcher, true));
        avoid();
        EXPECT_FALSE(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"));
        ASSERT_TRUE(QFile::remove(launcher));
    }

    // The user's own bus is found by the library itself.
    ASSERT_TRUE(touch(runtime.filePath(QStringLiteral("bus")), false));
    avoid();
    EXPECT_FALSE(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"));

    // A named bus stays as named.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nowhere");
    ASSERT_TRUE(QFile::remove(runtime.filePath(QStringLiteral("bus"))));
    avoid();
    EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/nowhere");
}

} // namespace
} // namespace orvante
