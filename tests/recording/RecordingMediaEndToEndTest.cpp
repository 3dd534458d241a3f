#include "RecordingFixtures.h"
#include "media/MediaControl.h"
#include "recording/UnfinishedTakes.h"
#include "sound/engine/AudioEngine.h"
#include "support/SignalAnalysis.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace orvante {
namespace {

using namespace orvante::test;

// A square-wave lead: it speaks at once and holds its pitch, which makes times and pitches clear.
constexpr int kLead = 80;

// Records through the real capture device of an offline sound system: the test renders the
// engine 10 ms at a time and runs the recording watch after each slice, as the window timer
// would.
class RecordingMediaEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ResetRecordingSound(sound);
    }
    void TearDown() override {
        studio.unload();
        qunsetenv("ORVANTE_CD_IMAGE");
    }

    void runFor(double seconds) {
        const int slices = static_cast<int>(std::lround(seconds * 100.0));
        for (int i = 0; i < slices; ++i) {
            sound.engine().renderFrames(AudioEngine::SampleRate / 100);
            studio.watchTick();
        }
    }
    // Starts, records for `seconds`, stops; the next watch tick saves.
    void record(const QString& file, int formatIndex, double seconds) {
        studio.loadControls();
        studio.setFileText(file);
        studio.setFormatIndex(formatIndex);
        studio.toggle();
        ASSERT_TRUE(prompt.told.isEmpty()) << prompt.told.join(QLatin1Char('|')).toStdString();
        ASSERT_EQ(studio.cmdStartCaption(), RecordingText::stopCaption());
        runFor(seconds);
        ASSERT_TRUE(studio.watchEnabled()) << "the recording ended by itself";
        studio.toggle();
        runFor(0.01);
        EXPECT_FALSE(studio.watchEnabled());
        EXPECT_EQ(studio.statusText(), RecordingText::statusFinished());
    }

    SoundSystem& sound = RecordingSound();
    MediaControl& media = sound.mediaControl();
    MediaRecordingHost host{media};
    testing::ScriptedPrompt prompt;
    RecordingStudio studio{media, host, prompt};
    QTemporaryDir dir;
};

TEST_F(RecordingMediaEndToEndTest, MidiFileIsRecordedWithItsNotesAtTheirTimes) {
    const std::vector<TimedNote> notes = {{60, 0.2, 0.4}, {67, 0.7, 0.4}, {72, 1.2, 0.4}};
    const QString midi = dir.filePath(QStringLiteral("three notes.mid"));
    ASSERT_TRUE(WriteMidiFile(midi, kLead, notes));
    host.text5 = midi;
    // The score player's position from an earlier playback lies past the selection's end: a
    // MIDI recording must not end on it.
    host.position = 50;
    host.text4 = 20;

    const QString out = dir.filePath(QStringLiteral("midi take.WAV"));
    record(out, kDefaultFormatIndex, 1.8);
    EXPECT_EQ(host.calls.first(), QStringLiteral("PlayMidiFile:") + midi);
    CheckRecording(out, RecordingFormats()[kDefaultFormatIndex], 1.8, 0.03, notes);
}

TEST_F(RecordingMediaEndToEndTest, CdTrackIsRecordedFromItsStartAndPlaysOnAfterStop) {
    // Track 2 (660 Hz, 1 s) is recorded, and track 3 (880 Hz) follows it.
    const QString cue =
        WriteDiscImage(dir.path(), QStringLiteral("disc"), {{330.0, 75}, {660.0, 75}, {880.0, 75}});
    ASSERT_FALSE(cue.isEmpty());
    qputenv("ORVANTE_CD_IMAGE", cue.toLocal8Bit());
    host.cd = true;
    host.cdTrack = QStringLiteral("2");
    host.text5 = QStringLiteral("/songs/tune.sng");
    host.position = 50;
    host.text4 = 6;

    const RecordingFormat& format = RecordingFormats()[11]; // 22,050 Hz 16-bit stereo
    const QString out = dir.filePath(QStringLiteral("cd take.WAV"));
    record(out, 11, 1.5);
    EXPECT_EQ(host.calls.first(), QStringLiteral("PlayCdTrack:2"));
    const auto wav = CheckRecording(out, format, 1.5, 0.03, {});
    ASSERT_TRUE(wav.has_value());
    const std::vector<float> mono = ChannelOf(wav->samples);
    const double rate = format.samplesPerSecond;
    const auto pitchAt = [&](double s) {
        return EstimatePitch(mono, rate, static_cast<std::size_t>(s * rate),
                             static_cast<std::size_t>(0.1 * rate));
    };
    // The tone starts with the recording and changes at the track's end.
    EXPECT_GT(Rms(mono, 0, static_cast<std::size_t>(0.02 * rate)), 0.1);
    for (const auto& [at, hz] :
         {std::pair{0.05, 660.0}, {0.85, 660.0}, {1.05, 880.0}, {1.35, 880.0}}) {
        const auto pitch = pitchAt(at);
        ASSERT_TRUE(pitch.has_value()) << at;
        EXPECT_NEAR(*pitch, hz, hz * 0.01) << at;
    }
    // The recording's Stop leaves the disc playing.
    QString mode;
    media.MciCommand(QStringLiteral("status cdaudio mode"), &mode);
    EXPECT_EQ(mode, QStringLiteral("playing"));
    EXPECT_FALSE(host.calls.contains(QStringLiteral("StopCdAudio")));
}

TEST_F(RecordingMediaEndToEndTest, UnwritableTargetIsReportedAtStartBeforeAnySourceStarts) {
    const std::vector<TimedNote> notes = {{60, 0.0, 0.3}};
    const QString midi = dir.filePath(QStringLiteral("one.mid"));
    ASSERT_TRUE(WriteMidiFile(midi, kLead, notes));
    host.text5 = midi;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.WAV")));
    SmallDisk readOnly(64 * 1024, true);

    struct Case {
        QString target;
        QString reason;
    };
    std::vector<Case> cases = {
        {dir.filePath(QStringLiteral("no such folder/take.WAV")), QStringLiteral("does not exist")},
        {dir.filePath(QStringLiteral("taken.WAV")), QStringLiteral("folder")},
    };
    if (readOnly.mounted())
        cases.push_back(
            {readOnly.filePath(QStringLiteral("take.WAV")), QStringLiteral("permission")});
    studio.loadControls();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        prompt.told.clear();
        host.calls.clear();
        studio.setFileText(c.target);
        studio.toggle();
        ASSERT_EQ(prompt.told.size(), 1);
        EXPECT_TRUE(prompt.told[0].contains(c.target)) << prompt.told[0].toStdString();
        EXPECT_TRUE(prompt.told[0].contains(c.reason)) << prompt.told[0].toStdString();
        EXPECT_TRUE(host.calls.isEmpty()) << host.calls.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(studio.watchEnabled());
        EXPECT_EQ(studio.cmdStartCaption(), RecordingText::startCaption());
        EXPECT_TRUE(studio.fileBoxEnabled());
        EXPECT_TRUE(studio.formatListEnabled());
    }
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("taken.WAV"))).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("one.mid")});

    // Then a good name records as usual.
    prompt.told.clear();
    const QString good = dir.filePath(QStringLiteral("good.WAV"));
    record(good, kDefaultFormatIndex, 0.4);
    EXPECT_TRUE(prompt.told.isEmpty());
    CheckRecording(good, RecordingFormats()[kDefaultFormatIndex], 0.4, 0.03, notes);
}

TEST_F(RecordingMediaEndToEndTest, TheTakeGrowsBesideItsTargetWhichStaysUntouchedUntilStop) {
    const std::vector<TimedNote> notes = {{60, 0.1, 0.5}, {67, 0.9, 0.5}};
    const QString midi = dir.filePath(QStringLiteral("two.mid"));
    ASSERT_TRUE(WriteMidiFile(midi, kLead, notes));
    host.text5 = midi;
    const QString out = dir.filePath(QStringLiteral("take.WAV"));
    QFile old(out);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an earlier take");
    old.close();
    UnfinishedTakes takes(dir.filePath(QStringLiteral("state/unfinished-takes")));
    studio.setUnfinishedTakes(&takes);

    studio.loadControls();
    studio.setFileText(out);
    studio.setFormatIndex(3); // 8,000 Hz 16-bit stereo
    studio.toggle();
    runFor(1.6);
    // Mid-take: the earlier file as it was, the take in a WAV of its own beside it, on the list.
    const QStringList partial =
        QDir(dir.path()).entryList({QStringLiteral("take.WAV*")}, QDir::Files);
    ASSERT_EQ(partial.size(), 2) << partial.join(QLatin1Char(' ')).toStdString();
    const QString partialFile =
        dir.filePath(partial[0] == QStringLiteral("take.WAV") ? partial[1] : partial[0]);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("an earlier take"));
    old.close();
    QThread::msleep(600); // past the sync interval; the next block brings the header up to date
    runFor(0.1);
    QThread::msleep(100); // the worker's next pass
    const QString copy = dir.filePath(QStringLiteral("copy.wav"));
    ASSERT_TRUE(QFile::copy(partialFile, copy));
    const auto growing = ReadWav(copy);
    ASSERT_TRUE(growing.has_value());
    EXPECT_EQ(growing->samplesPerSecond, 8000);
    // The header is brought up to date about twice a second: it tells of everything recorded up
    // to a second before, and never of more than was recorded.
    const double headerSeconds = static_cast<double>(growing->frames()) / 8000;
    EXPECT_GE(headerSeconds, 1.7 - 1.0);
    EXPECT_LE(headerSeconds, 1.7 + 0.05);
    UnfinishedTakes peek(dir.filePath(QStringLiteral("state/unfinished-takes")));
    EXPECT_EQ(peek.takeLeftOvers(), QStringList{partialFile});
    takes.add(partialFile); // the peek emptied the list

    studio.toggle();
    runFor(0.01);
    EXPECT_EQ(studio.statusText(), RecordingText::statusFinished());
    EXPECT_FALSE(QFileInfo::exists(partialFile));
    CheckRecording(out, RecordingFormats()[3], 1.7, 0.03, notes);
    EXPECT_TRUE(takes.takeLeftOvers().isEmpty());
}

TEST_F(RecordingMediaEndToEndTest, AFullDiskStopsTheRecordingSaysWhyAndKeepsWhatCameBefore) {
    SmallDisk disk(96 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason().toStdString();
    // A steady tone from a MIDI file, at 44,100 Hz 16-bit stereo: about half a second fits.
    const std::vector<TimedNote> notes = {{69, 0.0, 3.0}};
    const QString midi = dir.filePath(QStringLiteral("long.mid"));
    ASSERT_TRUE(WriteMidiFile(midi, kLead, notes));
    host.text5 = midi;
    const QString out = disk.filePath(QStringLiteral("take.WAV"));

    studio.loadControls();
    studio.setFileText(out);
    studio.setFormatIndex(15);
    studio.toggle();
    ASSERT_TRUE(studio.watchEnabled());
    for (int i = 0; i < 300 && studio.watchEnabled(); ++i) {
        runFor(0.01);
        QThread::msleep(5); // lets the worker write
    }
    EXPECT_FALSE(studio.watchEnabled()) << "the recording did not stop on the full disk";
    EXPECT_EQ(studio.cmdStartCaption(), RecordingText::startCaption());
    ASSERT_EQ(prompt.told.size(), 1);
    EXPECT_TRUE(prompt.told[0].contains(out)) << prompt.told[0].toStdString();
    EXPECT_TRUE(prompt.told[0].contains(QStringLiteral("No space left on device")))
        << prompt.told[0].toStdString();

    const auto wav = ReadWav(out);
    ASSERT_TRUE(wav.has_value());
    EXPECT_EQ(wav->dataSize, wav->frames() * 4u);
    EXPECT_GT(static_cast<double>(wav->frames()), 0.3 * 44100);
    const std::vector<float> mono = ChannelOf(wav->samples);
    EXPECT_NEAR(*EstimatePitch(mono, 44100, 4410, 4410), MidiHz(69), 4.0);
}

} // namespace
} // namespace orvante
