/*
 * Runs the command-line tools as child processes and turns what they print into samples or stream
 * properties. Both entry points go through run(), which hands back standard output only after a
 * normal exit with code 0 and otherwise records a test failure, so they just pass the empty
 * optional on. Audio comes over the pipe as raw 32-bit floats, stream properties as key=value
 * lines.
 */
#include "support/FfmpegDecode.h"

#include <QProcess>
#include <QStandardPaths>
#include <cstring>
#include <gtest/gtest.h>

namespace orvante::test {

namespace {

std::optional<QByteArray> run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // The limit is 60 s for the whole run. The wait comes first because the exit status and code
    // mean something only once the process has ended.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        // After a timeout the child is still running, so it is ended and reaped before the
        // QProcess goes out of scope.
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

} // namespace

bool HaveFfmpeg() {
    return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty();
}

std::optional<std::vector<float>> DecodeWithFfmpeg(const QString& fileName, int samplesPerSecond,
                                                   int channels) {
    const auto bytes =
        run(QStringLiteral("ffmpeg"),
            {"-v", "error", "-nostdin", "-i", fileName, "-f", "f32le", "-acodec", "pcm_f32le",
             "-ac", QString::number(channels), "-ar", QString::number(samplesPerSecond), "-"});
    if (!bytes) {
        return std::nullopt;
    }
    // Integer division drops trailing bytes that do not fill a float: 10 bytes give 2 samples, and
    // 8 bytes are copied.
    std::vector<float> samples(static_cast<std::size_t>(bytes->size()) / sizeof(float));
    std::memcpy(samples.data(), bytes->constData(), samples.size() * sizeof(float));
    return samples;
}

std::optional<ProbedStream> ProbeWithFfprobe(const QString& fileName) {
    const auto text =
        run(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                        "stream=codec_name,sample_rate,channels", "-of",
                                        "default=noprint_wrappers=1", fileName});
    if (!text) {
        return std::nullopt;
    }
    ProbedStream stream;
    // The empty piece after the last newline matches no prefix, and a key that is absent leaves
    // its field at the default.
    for (const QString& line : QString::fromUtf8(*text).split(QLatin1Char('\n'))) {
        const QString value = line.section(QLatin1Char('='), 1);
        if (line.startsWith(QLatin1String("codec_name="))) {
            stream.codec = value;
        } else if (line.startsWith(QLatin1String("sample_rate="))) {
            stream.samplesPerSecond = value.toInt();
        } else if (line.startsWith(QLatin1String("channels="))) {
            stream.channels = value.toInt();
        }
    }
    return stream;
}

} // namespace orvante::test
