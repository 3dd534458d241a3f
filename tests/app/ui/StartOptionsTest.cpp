/*
 * Checks how a start turns its arguments into one file to open, a list of ignored files and a wait
 * in milliseconds. The start folder is passed in as text, so the paths need not exist and the
 * test's own working folder plays no part. A second test reads the help text that ends a start
 * early.
 */
#include "app/StartOptions.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace orvante;

namespace {

TEST(StartOptionsTest, FileArgumentIsTakenFromTheStartFolder) {
    const QString start = QStringLiteral("/home/ann/scores");
    struct Case {
        QStringList args;
        QString openFile;
        QStringList ignored;
        int waitMs;
    };
    // A relative name is joined to the start folder and then cleaned: "../old/Tune.SNG" leaves
    // "scores" for its sibling "old" and keeps its letter case. After "--" a leading dash is part
    // of a name. With three files the first is opened; the other two are ignored in their order,
    // the relative one made absolute as well.
    const Case cases[] = {
        {{"orvante"}, "", {}, 5000},
        {{"orvante", "tune.sng"}, "/home/ann/scores/tune.sng", {}, 5000},
        {{"orvante", "../old/Tune.SNG"}, "/home/ann/old/Tune.SNG", {}, 5000},
        {{"orvante", "/tmp/take.wav"}, "/tmp/take.wav", {}, 5000},
        {{"orvante", "-w", "0", "my song.sng"}, "/home/ann/scores/my song.sng", {}, 0},
        {{"orvante", "tune.sng", "--start-wait=10"}, "/home/ann/scores/tune.sng", {}, 10},
        {{"orvante", "--", "-dash.sng"}, "/home/ann/scores/-dash.sng", {}, 5000},
        {{"orvante", "a.sng", "/x/b.mid", "c.sng"},
         "/home/ann/scores/a.sng",
         {"/x/b.mid", "/home/ann/scores/c.sng"},
         5000},
    };
    for (const Case& c : cases) {
        const std::string line = c.args.join(' ').toStdString();
        const StartOptions options = StartOptions::parse(c.args, start);
        EXPECT_TRUE(options.ok) << line << ": " << options.message.toStdString();
        EXPECT_FALSE(options.exitNow) << line;
        EXPECT_EQ(options.openFile.toStdString(), c.openFile.toStdString()) << line;
        EXPECT_EQ(options.ignoredFiles, c.ignored) << line;
        EXPECT_EQ(options.startWaitMs, c.waitMs) << line;
    }
}

TEST(StartOptionsTest, HelpNamesTheFileArgument) {
    const StartOptions help = StartOptions::parse({"orvante", "--help"}, QDir::rootPath());
    EXPECT_TRUE(help.exitNow);
    EXPECT_TRUE(help.openFile.isEmpty());
    EXPECT_TRUE(help.message.contains(QStringLiteral("[file]"))) << help.message.toStdString();
    // simplified() turns line breaks and runs of spaces into single spaces, so the phrase is found
    // wherever the help text wraps.
    EXPECT_TRUE(
        help.message.simplified().contains(QStringLiteral("as the Open dialog's OK opens it")))
        << help.message.toStdString();
    // And points to the commands that work without a window.
    for (const char* command : {"orvante render", "orvante export-midi", "orvante export-musicxml",
                                "\"orvante render --help\""}) {
        EXPECT_TRUE(help.message.contains(QLatin1String(command))) << command;
    }
}

} // namespace
