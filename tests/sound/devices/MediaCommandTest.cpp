/*
 * Checks the text command interface of the media control: which result code and reply each command
 * gives, how a wave's position advances, and that arbitrary word sequences do no harm. The fixture
 * writes a set of good and damaged wave and MIDI files into a temporary folder, and the tests name
 * them in commands. Devices stay open between commands, so results depend on what was sent before.
 * Playback moves on only as audio is rendered, which lets positions be checked exactly.
 */
#include "media/MediaControl.h"
#include "media/MediaPlayer.h"
#include "sound/SoundTestSystem.h"
#include "support/MidiFileBuilder.h"
#include "support/SignalAnalysis.h"
#include "support/WavFile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvante {
namespace {

using namespace orvante::test;

// Members are initialized in order of declaration, so sound has to come before media, which is
// taken from it. The files vanish with the temporary folder when the fixture is destroyed.
class MediaCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSound(sound);
        ASSERT_TRUE(dir.isValid());
        // One second of 440 Hz at 44.1 kHz stereo.
        wave = dir.filePath(QStringLiteral("a b.wav"));
        ASSERT_TRUE(WriteWav(wave, 44100, 2, 16, Sine(440.0, 44100.0, 44100)));
        // The file object lives inside the lambda, so the wave is closed again before anything
        // else uses it.
        const QByteArray full = [&] {
            QFile f(wave);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        truncated = dir.filePath(QStringLiteral("cut.wav"));
        // One second of 16-bit stereo is 176400 bytes of samples, so half the file keeps its
        // header but has far less data than that header announces.
        writeBytes(truncated, full.left(full.size() / 2));
        garbage = dir.filePath(QStringLiteral("garbage.wav"));
        // The length is given because the zero bytes would otherwise end the string early. The
        // RIFF size of 16 matches the bytes that follow it, 4 for WAVE and 12 of filler, so the
        // file is refused for having no format or data chunk and not for its outer size.
        writeBytes(garbage, QByteArray("RIFF\x10\0\0\0WAVEjunkjunkjunk", 24));
        midi = dir.filePath(QStringLiteral("song.mid"));
        MidiFileBuilder builder;
        const int track = builder.addTrack();
        builder.message(track, 0, 0x90, 60, 100);
        // The note ends at tick 480, and the command table expects the song to last 500 ms, which
        // is one quarter note at MIDI's default tempo of 120 beats a minute.
        builder.message(track, 480, 0x80, 60, 0);
        ASSERT_TRUE(builder.write(midi));
        // Cut in its header: nothing of it can be read (a cut track would play up to the cut).
        badMidi = dir.filePath(QStringLiteral("bad.mid"));
        // A MIDI header chunk takes 14 bytes, so 12 stop short of its last field.
        writeBytes(badMidi, builder.bytes().left(12));
        // A file whose name carries command words.
        tricky = dir.filePath(QStringLiteral("x alias midi type cdaudio.wav"));
        // Quoted, this name must be taken whole; read as command words it would set the alias to
        // midi and the type to cdaudio.
        QFile::copy(wave, tricky);
    }
    // The file is closed when f goes out of scope, so the bytes are on disk for whoever opens it
    // next. Returns void because googletest's fatal assertions need that, and a failure here still
    // keeps the test body from running.
    void writeBytes(const QString& name, const QByteArray& bytes) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    SoundSystem& sound = OfflineSound();
    MediaControl& media = sound.mediaControl();
    QTemporaryDir dir;
    QString wave, truncated, garbage, midi, badMidi, tricky;
};

// The rows run in order against one media control, and each builds on the state left by those
// before it: "status sound length" gives NotOpen near the top and 1000 once sound is open. Adding,
// moving or removing a row can change the results of later ones.
TEST_F(MediaCommandTest, CommandTableGivesTheRightCodesAndReplies) {
    const auto q = [](const QString& name) { return QuoteMediaName(name); };
    struct Step {
        QString command;
        MciResult result;
        QString reply; // checked when the command succeeds
    };
    // Some rows only make sense together. A third wave is DeviceBusy because sound and tricky are
    // both open. The position after pausing is exactly 250 since nothing is rendered in between.
    // Setting 22050 with 44100 bytes per second fails because the earlier 2 channels of 16 bits
    // still apply, which needs 22050 * 4 = 88200. The rejected settings change nothing, so
    // samplespersec still reads 11025 afterwards.
    const Step steps[] = {
        {"", MciError::UnknownCommand, {}},
        {"jump sound", MciError::UnknownCommand, {}},
        {"\"play\" sound", MciError::UnknownCommand, {}},
        {"play", MciError::BadSyntax, {}},
        {"play nothing", MciError::NotOpen, {}},
        {"status sound length", MciError::NotOpen, {}},
        {"close sound", MciError::NotOpen, {}},
        {"open", MciError::BadSyntax, {}},
        {"open waveaudio!\"" + wave + " alias sound", MciError::BadSyntax, {}},
        {"open waveaudio!" + q(dir.filePath("none.wav")) + " alias sound",
         MciError::FileNotFound,
         {}},
        {"open waveaudio!" + q(truncated) + " alias sound", MciError::BadFile, {}},
        {"open waveaudio!" + q(garbage) + " alias sound", MciError::BadFile, {}},
        {"open waveaudio!" + q(midi) + " alias sound", MciError::BadFile, {}},
        {"open sequencer!" + q(badMidi) + " alias midi", MciError::BadFile, {}},
        {"open sequencer!" + q(wave) + " alias midi", MciError::BadFile, {}},
        {"open videodisc!" + q(wave) + " alias v", MciError::UnknownDevice, {}},
        {"open waveaudio!" + q(wave) + " alias sound extra", MciError::BadSyntax, {}},
        {"open new type sequencer alias capture", MciError::NotSupported, {}},
        {"open waveaudio!" + wave.left(wave.indexOf(' ')) + " alias sound",
         MciError::FileNotFound,
         {}},
        {"open waveaudio!" + q(wave) + " alias sound", MciError::Ok, ""},
        {"open waveaudio!" + q(wave) + " alias SOUND", MciError::AliasInUse, {}},
        {"set sound time format milliseconds", MciError::Ok, ""},
        {"set sound time format ms", MciError::Ok, ""},
        {"set sound time format frames", MciError::BadParameter, {}},
        {"status sound time format", MciError::Ok, "milliseconds"},
        {"status sound length", MciError::Ok, "1000"},
        {"status sound position", MciError::Ok, "0"},
        {"status sound mode", MciError::Ok, "stopped"},
        {"status sound", MciError::BadSyntax, {}},
        {"status sound bogus item", MciError::BadParameter, {}},
        {"play sound from 2000", MciError::BadParameter, {}},
        {"play sound from x", MciError::BadSyntax, {}},
        {"play sound from -5", MciError::BadSyntax, {}},
        {"play sound from 500 to 200", MciError::BadParameter, {}},
        {"record sound", MciError::NotSupported, {}},
        {"save sound " + q(dir.filePath("x.wav")), MciError::NotSupported, {}},
        {"play sound from 250 wait", MciError::Ok, ""},
        {"status sound mode", MciError::Ok, "playing"},
        {"pause sound", MciError::Ok, ""},
        {"status sound mode", MciError::Ok, "paused"},
        {"status sound position", MciError::Ok, "250"},
        {"stop sound", MciError::Ok, ""},
        {"open waveaudio!" + q(tricky) + " alias tricky", MciError::Ok, ""},
        {"status tricky length", MciError::Ok, "1000"},
        {"status midi length", MciError::NotOpen, {}},
        {"open waveaudio!" + q(wave) + " alias third", MciError::DeviceBusy, {}},
        {"close tricky", MciError::Ok, ""},
        {"open sequencer!" + q(midi) + " alias midi", MciError::Ok, ""},
        {"status midi length", MciError::Ok, "500"},
        {"open new type waveaudio alias capture", MciError::Ok, ""},
        {"save capture " + q(dir.filePath("early.wav")), MciError::NothingRecorded, {}},
        {"set capture samplespersec 11025 channels 2 bitspersample 16 alignment 4 bytespersec "
         "44100",
         MciError::Ok, ""},
        {"status capture bytespersec", MciError::Ok, "44100"},
        {"set capture samplespersec 11025 channels 2 bitspersample 16 alignment 3",
         MciError::BadParameter,
         {}},
        {"set capture samplespersec 22050 bytespersec 44100", MciError::BadParameter, {}},
        {"set capture bitspersample 12", MciError::BadParameter, {}},
        {"set capture channels", MciError::BadSyntax, {}},
        {"set capture channels two", MciError::BadSyntax, {}},
        {"status capture samplespersec", MciError::Ok, "11025"},
        {"record capture sideways", MciError::BadSyntax, {}},
        {"record capture overwrite", MciError::Ok, ""},
        {"status capture mode", MciError::Ok, "recording"},
        {"stop capture", MciError::Ok, ""},
        {"save capture " + q(dir.filePath("x.wav")) + " extra", MciError::BadSyntax, {}},
        {"close all", MciError::Ok, ""},
        {"status sound mode", MciError::NotOpen, {}},
        {"stop capture", MciError::NotOpen, {}},
    };
    for (const Step& step : steps) {
        // Filled beforehand so that rows expecting an empty reply prove that the command cleared
        // it.
        QString reply = QStringLiteral("untouched");
        const MciResult result = media.MciCommand(step.command, &reply);
        EXPECT_EQ(result, step.result) << step.command.toStdString();
        if (step.result == MciError::Ok)
            EXPECT_EQ(reply, step.reply) << step.command.toStdString();
        else
            EXPECT_EQ(reply, MciResultText(step.result)) << step.command.toStdString();
    }
}

TEST_F(MediaCommandTest, WavePositionReachesItsLengthAtTheEnd) {
    // Opens the file under the alias sound, which the status commands below rely on.
    PlayWaveFile(media, wave);
    QString length;
    QString position;
    media.MciCommand(QStringLiteral("status sound length"), &length);
    RenderSeconds(sound, 0.5);
    media.MciCommand(QStringLiteral("status sound position"), &position);
    EXPECT_NEAR(position.toDouble() / length.toDouble(), 0.5, 0.01);
    // Renders 0.7 s although only 0.5 s of the wave is left, to go past its end.
    const std::vector<float> rest = ChannelOf(RenderSeconds(sound, 0.7));
    media.MciCommand(QStringLiteral("status sound position"), &position);
    // Compared as text: at the end the position equals the length exactly, neither running on with
    // the extra rendering nor returning to 0.
    EXPECT_EQ(position, length);
    EXPECT_NEAR(ZeroCrossingFrequency(rest, 44100, 0, 20000), 440.0, 4.4);
    const auto end = FindSilence(rest, 0.01, 0, 32);
    ASSERT_TRUE(end.has_value());
    // Half a second was left, 0.5 * 44100 = 22050 samples.
    EXPECT_NEAR(static_cast<double>(*end), 22050.0, 64.0);
    StopWaveFile(media);
}

// Feeds 3000 random word sequences to the control. No particular result is expected; the commands
// must return, and each one that fails must come with an explanation.
TEST_F(MediaCommandTest, RandomCommandsNeverBreakAnythingAndEveryErrorExplainsItself) {
    // Real command words and the fixture's files are mixed with awkward pieces: lone quotes, an
    // empty name, a negative number and one too large for 32 bits. The real ones let some
    // sequences get past parsing and open devices.
    const QStringList words{"open",
                            "close",
                            "play",
                            "stop",
                            "status",
                            "set",
                            "save",
                            "record",
                            "sound",
                            "midi",
                            "capture",
                            "cdaudio",
                            "alias",
                            "type",
                            "new",
                            "waveaudio",
                            "from",
                            "to",
                            "length",
                            "position",
                            "track",
                            "\"",
                            "!",
                            "99999999999",
                            "-1",
                            "waveaudio!" + QuoteMediaName(wave),
                            "sequencer!" + midi,
                            "samplespersec",
                            "0",
                            "all",
                            "time",
                            "format",
                            "\"\"",
                            "wait"};
    // Saves of odd names land in the temporary folder.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    QRandomGenerator random(20240611);
    for (int i = 0; i < 3000; ++i) {
        QStringList command;
        // The upper bound is exclusive, giving one to six words.
        const int count = random.bounded(1, 7);
        for (int w = 0; w < count; ++w)
            command.append(words[random.bounded(static_cast<int>(words.size()))]);
        QString reply;
        // About one command in four is joined without spaces, which runs words, quotes and numbers
        // together.
        const QString text = command.join(random.bounded(4) == 0 ? QString() : QStringLiteral(" "));
        const MciResult result = media.MciCommand(text, &reply);
        if (result != MciError::Ok) {
            EXPECT_FALSE(reply.isEmpty()) << text.toStdString();
        }
        // Renders a little on every hundredth pass, 30 times in all, so that whatever the commands
        // left open or playing is also exercised by the engine.
        if (i % 100 == 0)
            RenderSeconds(sound, 0.01);
    }
    media.MciCommand(QStringLiteral("close all"));
    // The working directory belongs to the whole process, so it is put back for later tests and
    // before the temporary folder is removed. The loop uses only non-fatal checks, so a failed one
    // does not skip this.
    QDir::setCurrent(previous);
}

} // namespace
} // namespace orvante
