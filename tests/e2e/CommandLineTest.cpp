/*
 * Runs the real program as a child process with one option at a time and compares its exit code
 * and both output streams with a table. The display variables are taken out of the environment
 * first, so an attempt to reach a window system has nothing to connect to. Answers belong on
 * standard output and refusals on standard error, and the stream not meant for the case must stay
 * empty.
 */
#include "DesktopTest.h"
#include "ProgramRun.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace orvante::e2e {
namespace {

// On a terminal without any display, --help and --version still answer, on standard output,
// and a wrong option is refused on standard error; none of them needs a window system.
TEST(CommandLineTest, HelpVersionAndWrongOptionsNeedNoDisplay) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QLatin1String(name));
    }
    struct Case {
        const char* option;
        int exitCode;
        const char* standardOutput; // contained in it
        const char* standardError;
    };
    // An empty text is contained in any output, so those entries check nothing by themselves; the
    // comparison by exit code at the end demands real emptiness.
    const Case cases[] = {
        {"--help", 0, "--start-wait <ms>", ""},
        {"--version", 0, "orvante " ORVANTE_VERSION, ""},
        {"--no-such-option", 2, "", "no-such-option"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.option);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(ProgramRun::programPath(), {QLatin1String(k.option)});
        ASSERT_TRUE(program.waitForStarted(kExitTimeoutMs));
        if (!program.waitForFinished(kExitTimeoutMs)) {
            // FAIL returns from the test, so the process is killed and waited for first.
            program.kill();
            program.waitForFinished(kExitTimeoutMs);
            FAIL() << "the program did not end";
        }
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), k.exitCode);
        const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_TRUE(out.contains(QLatin1String(k.standardOutput))) << out.toStdString();
        EXPECT_TRUE(err.contains(QLatin1String(k.standardError))) << err.toStdString();
        if (k.exitCode == 0) {
            EXPECT_EQ(err.toStdString(), "");
        } else {
            EXPECT_EQ(out.toStdString(), "");
        }
    }
}

} // namespace
} // namespace orvante::e2e
