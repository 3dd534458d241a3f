/*
 * Runs the windowless commands from argument parsing to exit code. The parser fills a
 * PlaybackCommandLine, the score is loaded into a fresh document, the settings are applied to it,
 * and the document is performed into a list of messages. That list goes to the MIDI export or the
 * sound render, while the MusicXML export takes the whole performance. Only the render can be
 * interrupted, through a flag that the signal handler sets and the render polls.
 */
#include "playback/PlaybackCommandLine.h"

#include "files/ScoreFile.h"
#include "playback/OfflineRender.h"
#include "playback/ScoreExport.h"
#include "score/ScoreDocument.h"

#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace orvante {

namespace {

// Shared by the signal handler, which sets it, and RenderToSoundFile, which reads it between
// blocks through the request's cancel pointer.
std::atomic<bool> g_interrupted{false};

// Does nothing but set the flag, since little else may be done inside a signal handler. Cleaning
// up is left to the render when it next looks at the flag.
extern "C" void onInterrupt(int) {
    g_interrupted.store(true);
}

const QLatin1String kRender("render");
const QLatin1String kExportMidi("export-midi");
const QLatin1String kExportMusicXml("export-musicxml");
const QLatin1String kAsPlayed("--as-played");

bool isCommand(const QString& word) {
    return word == kRender || word == kExportMidi || word == kExportMusicXml;
}

// Stricter than toInt, which would also take a sign: "+5" is refused here.
bool isDigits(const QString& text) {
    if (text.isEmpty()) {
        return false;
    }
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

// Only the number of parts is checked. Empty parts are kept, so "42,,42,42" passes with an empty
// second value, while "42,42" gives nothing.
std::optional<std::array<QString, 4>> fourValues(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4) {
        return std::nullopt;
    }
    return std::array<QString, 4>{parts[0], parts[1], parts[2], parts[3]};
}

// An empty list is valid and means all four voices off, which differs from nullopt, the answer to
// a malformed list. Spaces around a number are dropped and a repeated voice does no harm: "1, 3,3"
// sets entries 0 and 2. An empty part, as in "1,,3", is refused.
std::optional<std::array<bool, 4>> voiceList(const QString& text) {
    std::array<bool, 4> on{false, false, false, false};
    if (text.trimmed().isEmpty()) {
        return on;
    }
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QString v = part.trimmed();
        if (v.size() != 1 || v[0] < QLatin1Char('1') || v[0] > QLatin1Char('4')) {
            return std::nullopt;
        }
        on[static_cast<std::size_t>(v[0].unicode() - '1')] = true;
    }
    return on;
}

void printError(const QString& text) {
    std::fprintf(stderr, "orvante: %s\n", text.toLocal8Bit().constData());
}

// Draws one line over and over by returning to its start with a carriage return. When not shown,
// both methods do nothing, so redirected output stays free of it.
class ProgressBar {
public:
    explicit ProgressBar(bool shown) : m_shown(shown) {}
    void update(double fraction) {
        if (!m_shown) {
            return;
        }
        // Blocks come far more often than the percentage changes, so a repeated value is not
        // redrawn. A fraction of 0.256 becomes 25 percent, which fills 25 * 40 / 100 = 10 of the
        // 40 places.
        const int percent = static_cast<int>(fraction * 100.0);
        if (percent == m_percent) {
            return;
        }
        m_percent = percent;
        constexpr int kWidth = 40;
        const int filled = percent * kWidth / 100;
        std::fprintf(stderr, "\rrendering [%s%s] %3d%%", QByteArray(filled, '#').constData(),
                     QByteArray(kWidth - filled, '.').constData(), percent);
        std::fflush(stderr);
    }
    // Ends the bar's line so that later messages start on their own. If nothing was drawn there is
    // no line to end.
    void finish() {
        if (m_shown && m_percent >= 0) {
            std::fputc('\n', stderr);
        }
    }

private:
    bool m_shown;
    // No real percentage is -1, so even a first update at 0 percent is drawn.
    int m_percent = -1;
};

} // namespace

// Numbers outside 1 to 16 are clamped. Counting from zero, each group of four shares a rate, its
// first two entries are 8-bit, and odd entries are stereo: n = 6 gives i = 5, so kRates[1] =
// 11,025 Hz, 8-bit, stereo.
WaveFormat RecordingFormatNumber(int n) {
    static constexpr int kRates[] = {8000, 11025, 22050, 44100};
    const int i = std::clamp(n, 1, 16) - 1;
    WaveFormat format;
    format.samplesPerSecond = kRates[i / 4];
    format.bitsPerSample = (i % 4) < 2 ? 8 : 16;
    format.channels = (i % 2) == 0 ? 1 : 2;
    return format;
}

QString PlaybackCommandLineUsage() {
    return QStringLiteral(
        "usage: orvante render SCORE.sng OUT [--format N] [--tempo MS] [--voices LIST]\n"
        "                      [--instruments P1,P2,P3,P4] [--octaves O1,O2,O3,O4]\n"
        "                      [--first N] [--last N]\n"
        "       orvante export-midi SCORE.sng OUT.mid [the same options but --format]\n"
        "                      [--as-played]\n"
        "       orvante export-musicxml SCORE.sng OUT.musicxml [the same options but --format]\n"
        "  OUT               the sound file, its kind by its extension: .wav, .flac (lossless),\n"
        "                    .ogg (Ogg Vorbis), .opus (Ogg Opus) or .mp3\n"
        "  --format N        recording format 1-16 as in the recording window (default 16:\n"
        "                    44,100 Hz, 16-bit stereo); Opus takes the nearest rate it has\n"
        "                    (48,000 Hz for 44,100), the lossy kinds have no bit depth\n"
        "  --tempo MS        base tempo, ms per beat unit (default 150)\n"
        "  --voices LIST     the voices that play, e.g. 1,3 (default 1)\n"
        "  --instruments ... General MIDI program of voices 1-4 (default 42,42,42,42)\n"
        "  --octaves ...     octave setting 1-6 of voices 1-4 (default 4,3,4,3)\n"
        "  --first N         selection: columns after N play (default 0)\n"
        "  --last N          selection: the last column played (default: the file's length + 1)\n"
        "  --as-played       export-midi: every message exactly as the player sends it (a\n"
        "                    note-off for each rest and again for a note already released);\n"
        "                    by default each note-on has its one note-off");
}

std::optional<PlaybackCommandLine> ParsePlaybackCommandLine(const QStringList& arguments,
                                                            QString* error) {
    // The caller may pass a null error pointer when the text is not wanted.
    const auto bad = [error](const QString& text) {
        if (error) {
            *error = text;
        }
        return std::nullopt;
    };
    if (arguments.isEmpty() || !isCommand(arguments[0])) {
        return bad(QStringLiteral("the command is render, export-midi or export-musicxml"));
    }
    PlaybackCommandLine line;
    line.mode = arguments[0] == kRender       ? PlaybackCommandLine::Mode::Render
                : arguments[0] == kExportMidi ? PlaybackCommandLine::Mode::ExportMidi
                                              : PlaybackCommandLine::Mode::ExportMusicXml;
    QStringList positional;
    QStringList seen;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString name = arguments[i];
        // Anything without a leading "--" is positional, and so is a bare "--".
        if (!name.startsWith(QLatin1String("--")) || name == QLatin1String("--")) {
            positional.append(name);
            continue;
        }
        // This option takes no value, so it must be handled before the code below, which would
        // consume the next argument as one.
        if (name == kAsPlayed) {
            if (line.mode != PlaybackCommandLine::Mode::ExportMidi) {
                return bad(QStringLiteral("--as-played is for export-midi only"));
            }
            if (line.asPlayed) {
                return bad(QStringLiteral("--as-played is given twice"));
            }
            line.asPlayed = true;
            continue;
        }
        QString value;
        // Both "--tempo=120" and "--tempo 120" are accepted. The equals form can carry an empty
        // value, so "--voices=" turns every voice off.
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        if (equals >= 0) {
            value = name.mid(equals + 1);
            name = name.left(equals);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            return bad(QStringLiteral("%1 needs a value").arg(name));
        }
        // Tested after the value is split off, so the two spellings of one option count as the
        // same name.
        if (seen.contains(name)) {
            return bad(QStringLiteral("%1 is given twice").arg(name));
        }
        seen.append(name);
        if (name == QLatin1String("--format")) {
            if (line.mode != PlaybackCommandLine::Mode::Render) {
                return bad(QStringLiteral("--format is for render only"));
            }
            // At most two digits reach toInt. Everything else becomes 0, which the range test
            // below refuses, so "016" and "-1" get the same error as "17".
            const int n = isDigits(value) && value.size() <= 2 ? value.toInt() : 0;
            if (n < 1 || n > 16) {
                return bad(
                    QStringLiteral("--format takes a number from 1 to 16, not \"%1\"").arg(value));
            }
            line.format = n;
        } else if (name == QLatin1String("--tempo")) {
            // Kept as text and not checked here; ApplyPlaybackSettings receives it later and
            // returns notes that are printed.
            line.settings.tempo = value;
        } else if (name == QLatin1String("--voices")) {
            line.settings.voices = voiceList(value);
            if (!line.settings.voices) {
                return bad(QStringLiteral("--voices takes voice numbers 1 to 4 separated by "
                                          "commas, not \"%1\"")
                               .arg(value));
            }
        } else if (name == QLatin1String("--instruments")) {
            line.settings.instruments = fourValues(value);
            if (!line.settings.instruments) {
                return bad(QStringLiteral("--instruments takes four values separated by commas, "
                                          "not \"%1\"")
                               .arg(value));
            }
        } else if (name == QLatin1String("--octaves")) {
            line.settings.octaves = fourValues(value);
            if (!line.settings.octaves) {
                return bad(QStringLiteral("--octaves takes four values separated by commas, not "
                                          "\"%1\"")
                               .arg(value));
            }
        } else if (name == QLatin1String("--first")) {
            line.settings.first = value;
        } else if (name == QLatin1String("--last")) {
            line.settings.last = value;
        } else {
            return bad(QStringLiteral("unknown option %1").arg(name));
        }
    }
    if (positional.size() != 2) {
        return bad(QStringLiteral("%1 takes a score file and an output file").arg(arguments[0]));
    }
    line.scoreFile = positional[0];
    line.outputFile = positional[1];
    // Only the score's name is checked here. An unsuitable sound file extension is reported later
    // by RenderToSoundFile, as a failure of the work and not of the command line.
    if (!isScoreFileName(line.scoreFile)) {
        return bad(QStringLiteral("%1 is not a score file name (it must end in .sng or .SNG)")
                       .arg(line.scoreFile));
    }
    return line;
}

// Returning nothing tells the caller that the arguments are not for this code, so nothing may be
// printed or loaded before that test. From there on every path returns an exit code.
std::optional<int> RunPlaybackCommandLine(int argc, char** argv) {
    if (argc < 2 || !isCommand(QString::fromLocal8Bit(argv[1]))) {
        return std::nullopt;
    }
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    // Help is looked for before parsing, so it works anywhere on an otherwise incomplete command
    // line. It goes to stdout with code 0, whereas the usage after an error goes to stderr with
    // code 2.
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        std::fprintf(stdout, "%s\n", PlaybackCommandLineUsage().toLocal8Bit().constData());
        return 0;
    }
    QString error;
    const auto line = ParsePlaybackCommandLine(arguments, &error);
    if (!line) {
        printError(error);
        std::fprintf(stderr, "%s\n", PlaybackCommandLineUsage().toLocal8Bit().constData());
        return 2;
    }
    const QFileInfo scoreInfo(line->scoreFile);
    if (!scoreInfo.exists()) {
        printError(QStringLiteral("%1: no such file").arg(line->scoreFile));
        return 1;
    }
    if (scoreInfo.isDir()) {
        printError(QStringLiteral("%1 is a folder").arg(line->scoreFile));
        return 1;
    }

    // A fresh start-up score, loaded as the Open dialog's OK loads it.
    ScoreDocument document;
    switch (LoadScoreFile(document, line->scoreFile)) {
    case ScoreLoadResult::Loaded:
        break;
    case ScoreLoadResult::NotScoreFileName:
        printError(QStringLiteral("%1 is not a score file name").arg(line->scoreFile));
        return 2;
    case ScoreLoadResult::OpenFailed:
        printError(QStringLiteral("cannot open %1").arg(line->scoreFile));
        return 1;
    case ScoreLoadResult::ReadFailed:
        printError(QStringLiteral("cannot read %1").arg(line->scoreFile));
        return 1;
    case ScoreLoadResult::TooLarge:
        printError(QStringLiteral("%1 is too large for a score file").arg(line->scoreFile));
        return 1;
    }
    // The settings have to be in the document before PerformScore reads it.
    for (const QString& note : ApplyPlaybackSettings(document, line->settings)) {
        std::fprintf(stderr, "orvante: note: %s, as its box would have it\n",
                     note.toLocal8Bit().constData());
    }

    const ScorePerformance performance = PerformScore(document);
    for (const QString& remark : performance.remarks) {
        std::fprintf(stderr, "orvante: note: %s\n", remark.toLocal8Bit().constData());
    }
    const PlayedMessages& messages = performance.played.messages;

    if (line->mode != PlaybackCommandLine::Mode::Render) {
        const WriteOutcome written =
            line->mode == PlaybackCommandLine::Mode::ExportMidi
                ? WriteMidiExport(messages, line->outputFile,
                                  line->asPlayed ? MidiFileForm::AsPlayed : MidiFileForm::Paired)
                : WriteMusicXmlExport(performance, line->outputFile, ExportInstrumentNames(),
                                      scoreInfo.completeBaseName());
        if (!written.ok) {
            printError(QStringLiteral("cannot write %1: %2").arg(line->outputFile, written.error));
            return 1;
        }
        return 0;
    }

    // The flag is cleared before the handlers are installed; the other way round, a signal
    // arriving in between would be lost. The previous handlers are kept so they can be put back
    // after the render.
    g_interrupted.store(false);
    const auto previousInt = std::signal(SIGINT, onInterrupt);
    const auto previousTerm = std::signal(SIGTERM, onInterrupt);
    ProgressBar bar(isatty(STDERR_FILENO) != 0);
    OfflineRenderRequest request;
    request.messages = messages;
    request.fileName = line->outputFile;
    request.format = RecordingFormatNumber(line->format);
    // The callback holds a reference to the bar, which is declared before the request and so
    // outlives it.
    request.progress = [&bar](double fraction) { bar.update(fraction); };
    request.cancel = &g_interrupted;
    const OfflineRenderResult rendered = RenderToSoundFile(request);
    bar.finish();
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    // Tested before ok, because a cancelled render also has ok false and would otherwise be
    // reported as a write failure. 130 is the shell convention of 128 plus the number of SIGINT,
    // returned here for SIGTERM as well.
    if (rendered.cancelled) {
        printError(QStringLiteral("stopped; %1 was not written").arg(line->outputFile));
        return 130;
    }
    if (!rendered.ok) {
        printError(QStringLiteral("cannot write %1: %2").arg(line->outputFile, rendered.error));
        return 1;
    }
    return 0;
}

} // namespace orvante
