/*
 * Turns the command line into a StartOptions value without printing or ending the program; the
 * caller acts on ok, exitNow and message. Checks run in a fixed order, and the first that settles
 * the matter returns: a parse error, help, version, then a bad wait time. File names are resolved
 * last and are not checked for existence.
 */
#include "app/StartOptions.h"

#include <QCommandLineParser>
#include <QDir>

namespace orvante {

StartOptions StartOptions::parse(const QStringList& arguments, const QString& startFolder) {
    StartOptions options;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Compose, play and record short pieces for up to four instruments.\n"
        "Without a window: orvante render SCORE.sng OUT.wav (or .flac, .ogg, .opus, .mp3),\n"
        "orvante export-midi SCORE.sng OUT.mid, orvante export-musicxml SCORE.sng\n"
        "OUT.musicxml; \"orvante render --help\" lists their options."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption wait(
        QStringList{QStringLiteral("w"), QStringLiteral("start-wait")},
        QStringLiteral("Show the start window for <ms> milliseconds instead of 5000; "
                       "0 skips the wait."),
        QStringLiteral("ms"));
    parser.addOption(wait);
    parser.addPositionalArgument(
        QStringLiteral("file"),
        QStringLiteral("A score (.sng) to open after start-up, as the Open dialog's OK opens it; "
                       "a WAV or MIDI file is named for Play and Record. A relative name is taken "
                       "from the folder the program is started in."),
        QStringLiteral("[file]"));

    // parse() only reports errors, whereas process() would print them and exit. The first argument
    // is taken as the program's name and skipped.
    if (!parser.parse(arguments)) {
        options.ok = false;
        options.message = parser.errorText();
        return options;
    }
    if (parser.isSet(help)) {
        options.exitNow = true;
        options.message = parser.helpText();
        return options;
    }
    if (parser.isSet(version)) {
        options.exitNow = true;
        // ORVANTE_VERSION must be a quoted string literal, since QStringLiteral accepts nothing
        // else.
        options.message = QStringLiteral("orvante %1\n").arg(QStringLiteral(ORVANTE_VERSION));
        return options;
    }
    if (parser.isSet(wait)) {
        bool number = false;
        const int ms = parser.value(wait).toInt(&number);
        // The flag is needed because toInt gives 0 for text such as "abc", which would otherwise
        // pass as "skip the wait". 0 and 60000 are accepted; -1 and 60001 are refused.
        if (!number || ms < 0 || ms > 60000) {
            options.ok = false;
            options.message =
                QStringLiteral("--start-wait takes a number of milliseconds from 0 to 60000.");
            return options;
        }
        options.startWaitMs = ms;
    }
    const QStringList files = parser.positionalArguments();
    for (const QString& file : files) {
        // An empty name would resolve to the start folder itself and be taken for the file to
        // open.
        if (file.isEmpty()) {
            continue;
        }
        // From the folder /music/new, "../a.sng" becomes /music/a.sng; an absolute name keeps its
        // own folder.
        const QString path = QDir::cleanPath(QDir(startFolder).absoluteFilePath(file));
        if (options.openFile.isEmpty()) {
            options.openFile = path;
        } else {
            options.ignoredFiles.append(path);
        }
    }
    return options;
}

StartOptions StartOptions::parse(const QStringList& arguments) {
    // The current folder is read at the call, so this must run before the program changes it.
    return parse(arguments, QDir::currentPath());
}

} // namespace orvante
