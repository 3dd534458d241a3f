// Damaged and cut-short score, WAV, MIDI and disc-image files, taken through the window the way a
// user takes them: the file dialog's OK, Play and Stop, and a recording in the recording window.
// Each either gives a clear message or has its lenient result, never a crash or a hang, and the
// score on the staves survives every attempt that does not load a score.
#include "app/ControlPanel.h"
#include "app/ProgramWindow.h"
#include "files/ScoreFile.h"
#include "files/ui/FileDialogController.h"
#include "files/ui/OpenDialog.h"
#include "look/Artwork.h"
#include "playback/ui/PlayingBadge.h"
#include "recording/RecordingStudio.h"
#include "recording/ui/RecordWindow.h"
#include "recording/ui/RecordWindowLauncher.h"
#include "score/PitchGrid.h"
#include "score/ScoreDocument.h"
#include "sound/SoundSystem.h"
#include "support/FileFlowFakes.h"
#include "support/MouseEvents.h"
#include "support/SignalAnalysis.h"
#include "support/WavFile.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace orvante {
namespace {

using testing::ScriptedPrompt;

enum class Kind { Score, Wave, Midi, Disc };

// What is done to a good file of the row's kind.
enum class Damage {
    None,
    Empty,      // zero bytes
    CutAt,      // only the first `at` bytes
    FlipAt,     // the byte at `at` inverted
    Folder,     // a folder of that name
    Fifo,       // a named pipe of that name (nothing ever writes to it)
    Huge,       // far larger than any score (sparse)
    Missing,    // nothing of that name
    MissingBin, // a disc: the cue sheet names a .bin that is not there
    OddBin,     // a disc: the .bin ends half way through a sample
    EmptyBin,   // a disc: the .bin is empty
    OtherBin,   // a disc: the cue sheet names a .bin of another name than its own (not damage)
};

enum class Outcome {
    Loads,   // a score: loaded leniently, no message
    Message, // a score: the user is told, and the score stays as it was
    Plays,   // a WAV, MIDI or disc that still has sound in it
    Silent,  // a WAV, MIDI or disc that does not play; nothing is shown for it
};

struct Case {
    const char* name;
    Kind kind;
    Damage damage;
    qint64 at;
    Outcome outcome;
    // Loads: the good score's columns that must come back (1 .. intactThrough) and the rests
    // after them; damagedColumn, whose line the damage hit, is not checked. Message: a part of the
    // message.
    int intactThrough = 0;
    int damagedColumn = 0;
    const char* message = "";
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

constexpr int kGoodColumns = 6;

// The good score: voices 1 and 2 in every column, varied rows and beats.
ScoreDocument& goodScore() {
    static ScoreDocument* document = [] {
        auto* d = new ScoreDocument;
        for (int c = 1; c <= kGoodColumns; ++c) {
            d->score().setHeadTop(1, c, PitchGrid::HeadTopOf(3 + c));
            d->score().setHeadTop(2, c, PitchGrid::HeadTopOf(12 - c));
        }
        d->Text4().setText(QString::number(kGoodColumns));
        return d;
    }();
    return *document;
}

QByteArray goodScoreBytes() {
    return ScoreFileBytes(BuildScoreLines(goodScore()));
}

// Where line `line` (0 = the header) of the good score file starts.
qint64 scoreLineStart(int line) {
    const QByteArray bytes = goodScoreBytes();
    qint64 at = 0;
    for (int i = 0; i < line; ++i) {
        at = bytes.indexOf("\r\n", at) + 2;
    }
    return at;
}

// 0.6 s of 440 Hz, 16-bit mono at 22050 per second: a 44-byte header, then the samples.
QByteArray goodWaveBytes(const QString& scratch) {
    const QString name = scratch + QStringLiteral("/good-scratch.wav");
    EXPECT_TRUE(test::WriteWav(name, 22050, 1, 16, test::Sine(440.0, 22050.0, 13230, 1)));
    QFile file(name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

void putBig(QByteArray& out, quint32 value, int size) {
    for (int i = size - 1; i >= 0; --i) {
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// A type-0 MIDI file: a square lead (program 80) playing A4 from 0 to 0.6 s at 120 beats a
// minute, 480 ticks a beat. The header is 14 bytes, the track chunk's header 8 more.
QByteArray goodMidiBytes() {
    QByteArray track;
    track.append("\x00\xFF\x51\x03\x07\xA1\x20", 7); // 500,000 us a beat
    track.append("\x00\xC0\x50", 3);
    track.append("\x00\x90\x45\x7F", 4);
    track.append("\x85\x40\x80\x45\x00", 5); // 576 ticks later: 0.6 s
    track.append("\x00\xFF\x2F\x00", 4);
    QByteArray file("MThd");
    putBig(file, 6, 4);
    putBig(file, 0, 2);
    putBig(file, 1, 2);
    putBig(file, 480, 2);
    file.append("MTrk");
    putBig(file, static_cast<quint32>(track.size()), 4);
    return file + track;
}

// One audio track of 1.2 s of 660 Hz, 16-bit stereo little-endian.
QByteArray goodBinBytes() {
    QByteArray bin;
    const std::vector<float> tone = test::Sine(660.0, 44100.0, 90 * 588, 2);
    for (const float v : tone) {
        const auto s = static_cast<qint16>(std::lround(v * 32767.0f));
        bin.append(static_cast<char>(s & 0xFF));
        bin.append(static_cast<char>((s >> 8) & 0xFF));
    }
    return bin;
}

// Positions in a score written as negative numbers: two characters into column 3's line (-1),
// the end of the last column's line (-2), column 2's first field (-3).
qint64 resolvedAt(const Case& c) {
    if (c.kind != Kind::Score || c.at >= 0) {
        return c.at;
    }
    const int line = c.at == -1 ? 3 : c.at == -2 ? kGoodColumns + 1 : 2;
    return scoreLineStart(line) + (c.at == -1 ? 2 : 0);
}

QByteArray damaged(QByteArray bytes, const Case& c) {
    const qint64 at = resolvedAt(c);
    switch (c.damage) {
    case Damage::Empty:
        return {};
    case Damage::CutAt:
        return bytes.left(at);
    case Damage::FlipAt:
        bytes[at] = static_cast<char>(~bytes[at]);
        return bytes;
    default:
        return bytes;
    }
}

bool writeFile(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

const char* extensionOf(Kind kind) {
    switch (kind) {
    case Kind::Score:
        return "sng";
    case Kind::Wave:
        return "wav";
    case Kind::Midi:
        return "mid";
    case Kind::Disc:
        return "cue";
    }
    return "";
}

// The sound system of the program with the null clock for its output (no sound device needed),
// one for the whole test program.
SoundSystem& sound() {
    static SoundSystem system([] {
        SoundSystemOptions options;
        options.output = SoundSystemOptions::Output::NullClock;
        options.sequencerDevice = QStringLiteral("/nonexistent/seq");
        return options;
    }());
    return system;
}

class BadInputFilesTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        program.load();
        // The score the user has before the attempt.
        Score& score = document().score();
        for (int c = 1; c <= 3; ++c) {
            score.setHeadTop(3, c, PitchGrid::HeadTopOf(c + 6));
        }
        before = BuildScoreLines(score, score.NoteCount());
        notesBefore = score.NoteCount();
    }
    void TearDown() override {
        if (RecordWindow* record = program.recording().launcher().window()) {
            record->close();
        }
        program.window().close();
        qunsetenv("ORVANTE_CD_IMAGE");
    }

    ScoreDocument& document() { return program.window().document(); }
    ControlPanel& panel() { return program.window().controlPanel(); }

    // Makes the row's file and returns its path.
    QString makeFile(const Case& c) {
        // A cue sheet goes by the name of its .bin, as disc images come.
        const QString name = dir.filePath(
            (c.kind == Kind::Disc ? QStringLiteral("disc.") : QStringLiteral("damaged.")) +
            QLatin1String(extensionOf(c.kind)));
        switch (c.damage) {
        case Damage::Folder:
            EXPECT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("damaged.sng")));
            return name;
        case Damage::Fifo:
            EXPECT_EQ(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
            return name;
        case Damage::Huge: {
            QFile file(name);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(goodScoreBytes());
            EXPECT_TRUE(file.resize(kMaxScoreFileBytes + 1));
            return name;
        }
        case Damage::Missing:
            return name;
        default:
            break;
        }
        QByteArray bytes;
        switch (c.kind) {
        case Kind::Score:
            bytes = goodScoreBytes();
            break;
        case Kind::Wave:
            bytes = goodWaveBytes(dir.path());
            break;
        case Kind::Midi:
            bytes = goodMidiBytes();
            break;
        case Kind::Disc: {
            QByteArray bin = goodBinBytes();
            if (c.damage == Damage::OddBin) {
                bin.chop(1001);
            } else if (c.damage == Damage::EmptyBin) {
                bin.clear();
            }
            const QString binName = c.damage == Damage::OtherBin ? QStringLiteral("track one.bin")
                                                                 : QStringLiteral("disc.bin");
            if (c.damage != Damage::MissingBin) {
                EXPECT_TRUE(writeFile(dir.filePath(binName), bin));
            }
            bytes = "FILE \"" + binName.toUtf8() +
                    "\" BINARY\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n";
            break;
        }
        }
        EXPECT_TRUE(writeFile(name, damaged(bytes, c)));
        return name;
    }

    // File > Open File, the name typed into the path box, OK.
    void openThroughDialog(const QString& path) {
        program.window().action(QStringLiteral("mnuOpenfile"))->trigger();
        OpenDialog* dialog = program.files().dialogs().dialog();
        ASSERT_NE(dialog, nullptr);
        dialog->pathBox()->setText(path);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        EXPECT_EQ(program.files().dialogs().dialog(), nullptr);
    }

    void play() { program.window().action(QStringLiteral("mnuPlayScore"))->trigger(); }
    void stop() { program.window().action(QStringLiteral("mnuStop"))->trigger(); }

    // Opens the recording window, records for `seconds` and stops; the saved file, if any.
    std::optional<test::WavFile> record(double seconds) {
        RecordWindow* window = program.recording().launcher().open();
        EXPECT_NE(window, nullptr);
        if (!window) {
            return std::nullopt;
        }
        const QString out = dir.filePath(QStringLiteral("take.wav"));
        // Typed over the default name.
        QLineEdit* fileBox = window->findChild<QLineEdit*>(QStringLiteral("txtFile"));
        fileBox->selectAll();
        QTest::keyClicks(fileBox, out);
        EXPECT_EQ(window->studio().fileText(), out);
        QWidget* toggle = window->findChild<QWidget*>(QStringLiteral("Label1"));
        test::press(toggle);
        test::release(toggle);
        if (!window->studio().watchEnabled()) {
            return std::nullopt; // refused to start
        }
        QTest::qWait(static_cast<int>(seconds * 1000));
        test::press(toggle);
        test::release(toggle);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->studio().watchEnabled(); }, 3000));
        EXPECT_EQ(window->studio().statusText(), RecordingText::statusFinished());
        return test::ReadWav(out);
    }

    void expectScoreAsBefore() {
        const Score& score = document().score();
        EXPECT_EQ(score.NoteCount(), notesBefore);
        EXPECT_EQ(BuildScoreLines(score, score.NoteCount()), before);
    }

    QTemporaryDir dir;
    ScriptedPrompt prompt;
    Artwork art{Artwork::defaultFolder()};
    ProgramWindow program{art, sound().midiPort(), sound().mediaControl(), &prompt};
    QStringList before;
    int notesBefore = 0;
};

TEST_P(BadInputFilesTest, OpensPlaysAndRecordsWithoutHarm) {
    const Case& c = GetParam();
    const QString path = makeFile(c);
    openThroughDialog(path);
    if (c.kind == Kind::Disc) {
        qputenv("ORVANTE_CD_IMAGE", QFile::encodeName(path));
        panel().cdOption()->setChecked(true);
    }
    const Score& score = document().score();

    if (c.kind == Kind::Score) {
        if (c.outcome == Outcome::Message) {
            ASSERT_EQ(prompt.told.size(), 1);
            EXPECT_TRUE(prompt.told.front().contains(QLatin1String(c.message)))
                << prompt.told.front().toStdString();
            expectScoreAsBefore();
            return;
        }
        EXPECT_TRUE(prompt.told.isEmpty()) << prompt.told.join(QLatin1Char('\n')).toStdString();
        const Score& good = goodScore().score();
        for (int column = 1; column <= kGoodColumns; ++column) {
            for (int voice = 1; voice <= Score::kVoices; ++voice) {
                SCOPED_TRACE(::testing::Message() << "voice " << voice << " column " << column);
                if (column == c.damagedColumn) {
                    continue; // read leniently, whatever the damage left
                }
                if (column <= c.intactThrough) {
                    EXPECT_EQ(score.isRest(voice, column), good.isRest(voice, column));
                    EXPECT_EQ(score.rowOf(voice, column), good.rowOf(voice, column));
                } else {
                    EXPECT_TRUE(score.isRest(voice, column));
                }
            }
        }
        // Voice 3's notes from before are gone: the file replaced the score.
        EXPECT_TRUE(score.isRest(3, 1));
        return;
    }

    // Media files never touch the score, whatever happens to them.
    PlayingBadge* badge = program.playback().badge();
    play();
    if (c.kind == Kind::Wave) {
        EXPECT_TRUE(badge->isVisible());
        if (c.outcome == Outcome::Plays) {
            // It plays to its end, and the badge goes at the tick that sees the end.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !badge->isVisible(); }, 3000));
        } else {
            // The length query answers nothing: the badge reads "0" until Stop. Two more ticks
            // of its timer, each of which would have hidden it at an end it saw, leave it there.
            EXPECT_TRUE(QTest::qWaitFor([&] { return badge->text() == QLatin1String("0"); }, 3000));
            int ticks = 0;
            const QMetaObject::Connection counting =
                QObject::connect(&badge->timer2(), &QTimer::timeout, [&ticks] { ++ticks; });
            EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 3000));
            QObject::disconnect(counting);
            EXPECT_TRUE(badge->isVisible());
            stop();
            EXPECT_FALSE(badge->isVisible());
        }
        // A WAV name in the file box: the recording window refuses with its message.
        prompt.told.clear();
        EXPECT_FALSE(record(0.2).has_value());
        EXPECT_FALSE(prompt.told.isEmpty());
        for (const QString& told : prompt.told) {
            EXPECT_EQ(told, RecordingText::wavWarning());
        }
        expectScoreAsBefore();
        return;
    }

    // MIDI files and discs: Play then Stop, then a recording of the source, analysed.
    QTest::qWait(100);
    stop();
    const std::optional<test::WavFile> take = record(0.8);
    ASSERT_TRUE(take.has_value()) << "no recording was saved";
    EXPECT_TRUE(prompt.told.isEmpty()) << prompt.told.join(QLatin1Char('\n')).toStdString();
    const std::vector<float> mono = test::ChannelOf(take->samples);
    ASSERT_GT(mono.size(), static_cast<std::size_t>(take->samplesPerSecond / 2));
    const double peak = test::Peak(mono);
    if (c.outcome == Outcome::Silent) {
        // From 0.3 s on: the reverberation of an earlier row may still ring at the start.
        EXPECT_LT(test::Peak(mono, static_cast<std::size_t>(take->samplesPerSecond * 3 / 10)),
                  0.005);
    } else {
        EXPECT_GT(peak, 0.02);
        const double expectedHz = c.kind == Kind::Midi ? 440.0 : 660.0;
        const auto onset = test::FindOnset(mono, 0.005);
        ASSERT_TRUE(onset.has_value());
        const auto hz = test::EstimatePitch(mono, take->samplesPerSecond, *onset + 2000,
                                            static_cast<std::size_t>(take->samplesPerSecond / 10));
        ASSERT_TRUE(hz.has_value());
        EXPECT_NEAR(*hz, expectedHz, expectedHz * 0.03);
    }
    expectScoreAsBefore();
}

// Byte positions in the good files: the score's header is 16 bytes with its line end (negative
// positions are resolved against its lines, see resolvedAt); the WAV's header is 44 bytes; the MIDI
// file's header chunk is 14 bytes and its track's events start at byte 22.
const Case kCases[] = {
    // Scores.
    {"ScoreIntact", Kind::Score, Damage::None, 0, Outcome::Loads, kGoodColumns},
    {"ScoreEmpty", Kind::Score, Damage::Empty, 0, Outcome::Loads, 0},
    {"ScoreCutInHeader", Kind::Score, Damage::CutAt, 7, Outcome::Loads, 0},
    {"ScoreHeaderOnly", Kind::Score, Damage::CutAt, 16, Outcome::Loads, 0},
    {"ScoreCutInColumn3", Kind::Score, Damage::CutAt, -1, Outcome::Loads, 2, 3},
    {"ScoreCutBeforeEmptyLines", Kind::Score, Damage::CutAt, -2, Outcome::Loads, kGoodColumns},
    {"ScoreByteFlippedInColumn2", Kind::Score, Damage::FlipAt, -3, Outcome::Loads, kGoodColumns, 2},
    {"ScoreFolder", Kind::Score, Damage::Folder, 0, Outcome::Message, 0, 0, "it is a folder"},
    {"ScorePipe", Kind::Score, Damage::Fifo, 0, Outcome::Message, 0, 0, "not a plain file"},
    {"ScoreTooLarge", Kind::Score, Damage::Huge, 0, Outcome::Message, 0, 0, "too large"},
    {"ScoreMissing", Kind::Score, Damage::Missing, 0, Outcome::Message, 0, 0, "could not be read"},
    // WAV files.
    {"WaveIntact", Kind::Wave, Damage::None, 0, Outcome::Plays},
    {"WaveEmpty", Kind::Wave, Damage::Empty, 0, Outcome::Silent},
    {"WaveCutInHeader", Kind::Wave, Damage::CutAt, 20, Outcome::Silent},
    {"WaveHeaderOnly", Kind::Wave, Damage::CutAt, 44, Outcome::Silent},
    {"WaveCutInData", Kind::Wave, Damage::CutAt, 44 + 4000, Outcome::Silent},
    {"WaveFormatTagFlipped", Kind::Wave, Damage::FlipAt, 20, Outcome::Silent},
    {"WaveRiffTagFlipped", Kind::Wave, Damage::FlipAt, 0, Outcome::Silent},
    // MIDI files.
    {"MidiIntact", Kind::Midi, Damage::None, 0, Outcome::Plays},
    {"MidiEmpty", Kind::Midi, Damage::Empty, 0, Outcome::Silent},
    {"MidiCutInHeader", Kind::Midi, Damage::CutAt, 9, Outcome::Silent},
    {"MidiHeaderOnly", Kind::Midi, Damage::CutAt, 14, Outcome::Silent},
    {"MidiCutInTrack", Kind::Midi, Damage::CutAt, 22 + 12, Outcome::Silent},
    // A track length running past the end of the file: the track is read to its End of Track.
    {"MidiTrackLengthFlipped", Kind::Midi, Damage::FlipAt, 18, Outcome::Plays},
    // Disc images.
    {"DiscIntact", Kind::Disc, Damage::None, 0, Outcome::Plays},
    {"DiscCueEmpty", Kind::Disc, Damage::Empty, 0, Outcome::Silent},
    {"DiscCueCutInTrackLine", Kind::Disc, Damage::CutAt, 30, Outcome::Silent},
    {"DiscBinMissing", Kind::Disc, Damage::MissingBin, 0, Outcome::Silent},
    {"DiscBinEmpty", Kind::Disc, Damage::EmptyBin, 0, Outcome::Silent},
    {"DiscBinOddLength", Kind::Disc, Damage::OddBin, 0, Outcome::Plays},
    {"DiscBinOfAnotherName", Kind::Disc, Damage::OtherBin, 0, Outcome::Plays},
};

INSTANTIATE_TEST_SUITE_P(Files, BadInputFilesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& row) {
                             return std::string(row.param.name);
                         });

} // namespace
} // namespace orvante
