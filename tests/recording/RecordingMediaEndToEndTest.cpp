#include "RecordingFixtures.h"
#include "media/MediaControl.h"
#include "sound/AudioEngine.h"
#include "support/SignalAnalysis.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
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

TEST_F(RecordingMediaEndToEndTest, FailedSaveLeavesNoFileAndSaysWhy) {
    const std::vector<TimedNote> notes = {{60, 0.0, 0.3}};
    const QString midi = dir.filePath(QStringLiteral("one.mid"));
    ASSERT_TRUE(WriteMidiFile(midi, kLead, notes));
    host.text5 = midi;
    const QString folder = dir.filePath(QStringLiteral("no such folder"));
    const QString out = folder + QStringLiteral("/take.WAV");

    studio.loadControls();
    studio.setFileText(out);
    studio.toggle();
    runFor(0.4);
    studio.toggle();
    runFor(0.01);

    EXPECT_FALSE(studio.watchEnabled());
    EXPECT_EQ(studio.cmdStartCaption(), RecordingText::startCaption());
    EXPECT_EQ(studio.command1Caption(), RecordingText::go());
    EXPECT_TRUE(studio.fileBoxEnabled());
    EXPECT_NE(studio.statusText(), RecordingText::statusFinished());
    ASSERT_EQ(prompt.told.size(), 1);
    EXPECT_TRUE(prompt.told[0].contains(out)) << prompt.told[0].toStdString();
    EXPECT_TRUE(prompt.told[0].contains(QStringLiteral("does not exist")))
        << prompt.told[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("one.mid")});

    // An existing file that cannot be replaced (its name is a folder) stays as it was.
    const QString taken = dir.filePath(QStringLiteral("taken.WAV"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.WAV")));
    prompt.told.clear();
    studio.setFileText(taken);
    studio.toggle();
    runFor(0.2);
    studio.toggle();
    runFor(0.01);
    ASSERT_EQ(prompt.told.size(), 1);
    EXPECT_TRUE(prompt.told[0].contains(taken));
    EXPECT_TRUE(QFileInfo(taken).isDir());
    EXPECT_EQ(studio.statusText(), RecordingText::statusNotSaved());

    // Then a good name saves as usual.
    prompt.told.clear();
    const QString good = dir.filePath(QStringLiteral("good.WAV"));
    studio.setFileText(good);
    studio.toggle();
    runFor(0.2);
    studio.toggle();
    runFor(0.01);
    EXPECT_TRUE(prompt.told.isEmpty());
    EXPECT_EQ(studio.statusText(), RecordingText::statusFinished());
    EXPECT_TRUE(ReadWav(good).has_value());
}

} // namespace
} // namespace orvante
