#include "CommandLineRun.h"
#include "support/SmfFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace orvante {
namespace {

using namespace orvante::test;

// A note as a MIDI file sounds it: from its note-on to what ends it (its note-off, or an All
// Sound Off or All Notes Off of its channel), in milliseconds.
struct Note {
    double onMs = 0;
    int pitch = 0;
    double offMs = 0;
};

std::vector<Note> NotesOf(const std::vector<SmfEvent>& events, int channel, double msPerTick) {
    std::vector<Note> notes;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const std::vector<int>& on = events[i].bytes;
        if (on.size() != 3 || on[0] != (0x90 | channel) || on[2] == 0) {
            continue;
        }
        for (std::size_t j = i + 1; j < events.size(); ++j) {
            const std::vector<int>& e = events[j].bytes;
            const bool off =
                e.size() == 3 &&
                (e[0] == (0x80 | channel) || (e[0] == (0x90 | channel) && e[2] == 0)) &&
                e[1] == on[1];
            const bool silence =
                e.size() == 3 && e[0] == (0xB0 | channel) && (e[1] == 120 || e[1] == 123);
            if (off || silence) {
                // A note silenced as it starts is never heard.
                if (events[j].tick > events[i].tick) {
                    notes.push_back({static_cast<double>(events[i].tick) * msPerTick, on[1],
                                     static_cast<double>(events[j].tick) * msPerTick});
                }
                break;
            }
        }
    }
    return notes;
}

int ChannelOf(const std::vector<SmfEvent>& track) {
    for (const SmfEvent& e : track) {
        if (e.bytes[0] >= 0x80 && e.bytes[0] < 0xF0 && (e.bytes[0] & 0xF0) == 0x90) {
            return e.bytes[0] & 0x0F;
        }
    }
    return -1;
}

int ProgramOf(const std::vector<SmfEvent>& track) {
    for (const SmfEvent& e : track) {
        if ((e.bytes[0] & 0xF0) == 0xC0 && e.bytes[0] < 0xF0) {
            return e.bytes[1];
        }
    }
    return -1;
}

SmfTracks ReadMidiFile(const QString& fileName) {
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    return ReadSmfTracks(file.readAll());
}

// MuseScore 3, headless, converting several files in one run (its start-up is the slow part),
// with a home and settings of its own. Returns what it printed.
QString RunMuseScore(const QTemporaryDir& dir,
                     const std::vector<std::pair<QString, QString>>& jobs) {
    QString json = QStringLiteral("[");
    for (const auto& [in, out] : jobs) {
        json += QStringLiteral("%1{\"in\": \"%2\", \"out\": \"%3\"}")
                    .arg(json.size() > 1 ? ", " : "", dir.filePath(in), dir.filePath(out));
    }
    json += QLatin1Char(']');
    QFile job(dir.filePath(QStringLiteral("job.json")));
    EXPECT_TRUE(job.open(QIODevice::WriteOnly));
    job.write(json.toUtf8());
    job.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = dir.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("mscore3"), {QStringLiteral("-j"), job.fileName()});
    const bool finished = process.waitForFinished(120000);
    if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    const QString output = QString::fromLocal8Bit(process.readAll());
    EXPECT_TRUE(finished && process.exitCode() == 0) << output.toStdString();
    return output;
}

// What MuseScore printed while it converted the one file.
QString SectionFor(const QString& output, const QString& in) {
    const qsizetype start = output.indexOf(QStringLiteral("convert <") + in);
    if (start < 0) {
        return {};
    }
    const qsizetype end = output.indexOf(QStringLiteral("convert <"), start + 1);
    return output.mid(start, end < 0 ? -1 : end - start);
}

// Three voices with rests, a repeated note, notes across bar lines and beats from 1 to 16.
const QStringList kPiece{
    "11,4,6,4,9,4,-3,4,", "9,2,-3,2,9,2,-3,2,",  "8,2,6,2,10,2,-3,2,",    "6,8,5,8,-3,8,-3,8,",
    "6,6,4,6,12,6,-3,6,", "-3,2,4,2,12,2,-3,2,", "4,12,8,12,7,12,-3,12,", "5,1,8,1,7,1,-3,1,",
    "6,1,9,1,8,1,-3,1,",  "7,2,10,2,9,2,-3,2,",  "0,4,0,4,0,4,0,4,",      "11,16,6,16,3,16,-3,16,",
};

TEST(MuseScoreImportTest, NotationAndMidiFileImportAsTheScorePlays) {
    if (QStandardPaths::findExecutable(QStringLiteral("mscore3")).isEmpty()) {
        GTEST_SKIP() << "MuseScore 3 (mscore3) is not installed";
    }
    QTemporaryDir dir;
    const QString score = WriteScoreFile(dir, "piece.sng", kPiece);
    const QStringList options{"--voices",  "1,2,3",     "--instruments",
                              "0,40,32,0", "--octaves", "4,4,3,3"};
    ASSERT_EQ(RunCommandLine(QStringList{"export-musicxml", score, dir.filePath("piece.musicxml")} +
                             options),
              0);
    ASSERT_EQ(
        RunCommandLine(QStringList{"export-midi", score, dir.filePath("paired.mid")} + options), 0);
    ASSERT_EQ(
        RunCommandLine(
            QStringList{"export-midi", score, dir.filePath("played.mid"), "--as-played"} + options),
        0);
    const QString output = RunMuseScore(dir, {{"piece.musicxml", "imported.mid"},
                                              {"paired.mid", "paired.mscx"},
                                              {"played.mid", "played.mscx"}});

    // The default MIDI file imports without a complaint about its notes; the player's own
    // messages (--as-played) draw them, so the complaints would be seen.
    const QString paired = SectionFor(output, dir.filePath("paired.mid"));
    ASSERT_TRUE(paired.contains(QLatin1String("success"))) << output.toStdString();
    EXPECT_FALSE(paired.contains(QLatin1String("extra note off"))) << paired.toStdString();
    EXPECT_FALSE(paired.contains(QLatin1String("no note-off"))) << paired.toStdString();
    EXPECT_TRUE(
        SectionFor(output, dir.filePath("played.mid")).contains(QLatin1String("extra note off")))
        << output.toStdString();

    // The notes MuseScore plays from the MusicXML file are those the score plays, part by part:
    // the same pitches in the same order, starting and ending at the same moments (the player
    // adds a hundredth of a beat unit to each column, which the notation leaves out: up to 1 %).
    const SmfTracks played = ReadMidiFile(dir.filePath("played.mid"));
    const SmfTracks imported = ReadMidiFile(dir.filePath("imported.mid"));
    ASSERT_EQ(played.tracks.size(), 1u);
    double usPerQuarter = 500000;
    for (const auto& track : imported.tracks) {
        for (const SmfEvent& e : track) {
            if (e.bytes.size() == 5 && e.bytes[0] == 0xFF && e.bytes[1] == 0x51) {
                usPerQuarter = e.bytes[2] << 16 | e.bytes[3] << 8 | e.bytes[4];
            }
        }
    }
    EXPECT_EQ(usPerQuarter, 600000); // a quarter note of four beat units at 150 ms
    std::vector<std::vector<SmfEvent>> parts;
    for (const auto& track : imported.tracks) {
        if (ChannelOf(track) >= 0) {
            parts.push_back(track);
        }
    }
    ASSERT_EQ(parts.size(), 3u);
    const int programs[] = {0, 40, 32};
    const double start = NotesOf(played.tracks[0], 1, 1.0).at(0).onMs;
    for (int v = 1; v <= 3; ++v) {
        SCOPED_TRACE(v);
        const auto& part = parts[static_cast<std::size_t>(v - 1)];
        EXPECT_EQ(ProgramOf(part), programs[v - 1]);
        const std::vector<Note> expected = NotesOf(played.tracks[0], v, 1.0);
        const std::vector<Note> actual = NotesOf(
            part, ChannelOf(part), usPerQuarter / 1000.0 / static_cast<double>(imported.division));
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(actual[i].pitch, expected[i].pitch);
            const double on = expected[i].onMs - start;
            EXPECT_NEAR(actual[i].onMs, on, 0.012 * on + 5.0);
            const double length = expected[i].offMs - expected[i].onMs;
            EXPECT_NEAR(actual[i].offMs - actual[i].onMs, length, 0.05 * length + 25.0);
        }
    }
}

} // namespace
} // namespace orvante
