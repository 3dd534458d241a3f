/*
 * Lets tests write small score files and run the playback command line inside the test process,
 * with arguments laid out as main() receives them.
 */
#include "CommandLineRun.h"

#include "playback/PlaybackCommandLine.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace orvante::test {

QString WriteScoreFile(const QTemporaryDir& dir, const QString& name, const QStringList& columns) {
    QByteArray bytes = "ORVANTE  SCORE\r\n";
    for (const QString& c : columns) {
        bytes += c.toLatin1() + "\r\n";
    }
    bytes += "\r\n\r\n";
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

int RunCommandLine(const QStringList& arguments) {
    std::vector<std::string> storage{"orvante"};
    for (const QString& a : arguments) {
        storage.push_back(a.toStdString());
    }
    // Filled only once storage is complete: the pointers lead into its strings, which may move
    // while the vector grows.
    std::vector<char*> argv;
    for (std::string& s : storage) {
        argv.push_back(s.data());
    }
    const auto code = RunPlaybackCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_TRUE(code.has_value());
    // A missing exit code has already failed the check above; -1 merely gives the caller a number.
    return code.value_or(-1);
}

} // namespace orvante::test
