/*
 * Drives the offline sound system with text commands to record its output, saves the recording as
 * a WAV file, reads that file back and measures it. Most tests share one path: open a capture
 * device, set its format, start recording, start a source, render a stretch of audio, save.
 * Recording is started before the source so that the sound's beginning is in the file, and
 * rendering is what moves time forward. The checks cover the WAV header, pitch, level and length,
 * clipping, failed saves, the synthesizer and outside input.
 */
#include "media/MediaControl.h"
#include "media/MediaPlayer.h"
#include "sound/SoundTestSystem.h"
#include "sound/devices/SoundMediaControl.h"
#include "sound/input/InputStream.h"
#include "support/SignalAnalysis.h"
#include "support/WavFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvante {
namespace {

using namespace orvante::test;

struct Format {
    int rate, bits, channels;
};
// The sixteen recording formats.
const Format Formats[] = {{8000, 8, 1},  {8000, 8, 2},  {8000, 16, 1},  {8000, 16, 2},
                          {11025, 8, 1}, {11025, 8, 2}, {11025, 16, 1}, {11025, 16, 2},
                          {22050, 8, 1}, {22050, 8, 2}, {22050, 16, 1}, {22050, 16, 2},
                          {44100, 8, 1}, {44100, 8, 2}, {44100, 16, 1}, {44100, 16, 2}};

// Alignment is the size in bytes of one frame over all channels, and the byte rate follows from
// it: 11025 Hz, 16 bits, 2 channels gives 2 * 16 / 8 = 4 and 11025 * 4 = 44100. The values have to
// agree with each other, since a set command with a mismatched alignment is answered with
// BadParameter.
QString FormatCommand(const Format& f) {
    const int alignment = f.channels * f.bits / 8;
    return QStringLiteral("set capture samplespersec %1 channels %2 bitspersample %3 alignment %4 "
                          "bytespersec %5")
        .arg(f.rate)
        .arg(f.channels)
        .arg(f.bits)
        .arg(alignment)
        .arg(f.rate * alignment);
}

class CaptureTest : public ::testing::Test {
protected:
    // A failed assertion in here is fatal, so googletest skips the test body instead of running it
    // without its folder or tone.
    void SetUp() override {
        ResetSound(sound);
        ASSERT_TRUE(dir.isValid());
        // A one-second 440 Hz tone at 22,050 Hz mono, in a folder and file with spaces.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("my sounds")));
        tone = dir.filePath(QStringLiteral("my sounds/tone 440.wav"));
        // The 0.5 is the amplitude, from which the level expected later, 0.5 / sqrt(2) or about
        // 0.354, follows.
        ASSERT_TRUE(WriteWav(tone, 22050, 1, 16, Sine(440.0, 22050.0, 22050, 1, 0.5)));
    }

    MciResult command(const QString& text, QString* reply = nullptr) {
        return media.MciCommand(text, reply);
    }

    // Has to stay declared before media, whose initializer uses it; members are initialized in
    // order of declaration.
    SoundSystem& sound = OfflineSound();
    MediaControl& media = sound.mediaControl();
    QTemporaryDir dir;
    QString tone;
};

// The tone is stored at 22050 Hz mono, so most passes also convert its rate, width or channel
// count on the way to the file.
TEST_F(CaptureTest, WavePlayedThroughSoundComesBackInEverySixteenFormats) {
    for (const Format& f : Formats) {
        SCOPED_TRACE(FormatCommand(f).toStdString());
        const QString out = dir.filePath(
            QStringLiteral("take %1-%2-%3.wav").arg(f.rate).arg(f.bits).arg(f.channels));
        // Each pass opens both devices afresh and closes them at its end, because an alias that is
        // still open would be refused in the next pass.
        ASSERT_EQ(command(QStringLiteral("open new type waveaudio alias capture")), MciError::Ok);
        ASSERT_EQ(command(FormatCommand(f)), MciError::Ok);
        ASSERT_EQ(command(QStringLiteral("open waveaudio!") + QuoteMediaName(tone) +
                          QStringLiteral(" alias sound")),
                  MciError::Ok);
        // Nothing is rendered between this command and the play command, so the tone starts at the
        // first frame of the recording and its end can be checked as a time from zero.
        ASSERT_EQ(command(QStringLiteral("record capture overwrite")), MciError::Ok);
        ASSERT_EQ(command(QStringLiteral("play sound")), MciError::Ok);
        // A quarter second longer than the tone, which leaves silence at the end to measure.
        RenderSeconds(sound, 1.25);
        ASSERT_EQ(command(QStringLiteral("stop capture")), MciError::Ok);
        ASSERT_EQ(command(QStringLiteral("save capture ") + QuoteMediaName(out)), MciError::Ok);
        command(QStringLiteral("close capture"));
        command(QStringLiteral("close sound"));

        const auto wav = ReadWav(out);
        ASSERT_TRUE(wav.has_value());
        const int alignment = f.channels * f.bits / 8;
        // Format tag 1 is plain PCM, whose fmt chunk is 16 bytes long.
        EXPECT_EQ(wav->formatTag, 1);
        EXPECT_EQ(wav->fmtSize, 16u);
        EXPECT_EQ(wav->channels, f.channels);
        EXPECT_EQ(wav->samplesPerSecond, f.rate);
        EXPECT_EQ(wav->bitsPerSample, f.bits);
        EXPECT_EQ(wav->blockAlign, alignment);
        EXPECT_EQ(wav->bytesPerSecond, f.rate * alignment);
        EXPECT_EQ(wav->dataSize % static_cast<quint32>(alignment), 0u);
        // The 36 bytes are the WAVE tag (4), the fmt chunk with its header (8 + 16) and the data
        // chunk's header (8). RIFF chunks are padded to an even length, and the pad byte counts
        // here but not in dataSize: 13781 data bytes would give 36 + 13781 + 1 = 13818.
        EXPECT_EQ(wav->riffSize, 36u + wav->dataSize + (wav->dataSize & 1));
        EXPECT_NEAR(static_cast<double>(wav->frames()), 1.25 * f.rate, 0.01 * f.rate);

        std::vector<float> mono = wav->samples;
        // With one channel taken out, an index into mono is a frame number, so the time windows
        // below are simply seconds times the rate.
        if (f.channels == 2)
            mono = ChannelOf(wav->samples);
        // The tone is there, at its pitch, for its length; silence after it (8-bit silence is
        // the unsigned middle value, which reads back as 0).
        const double toneLevel = Rms(mono, static_cast<std::size_t>(0.2 * f.rate),
                                     static_cast<std::size_t>(0.8 * f.rate));
        EXPECT_NEAR(toneLevel, 0.5 / std::sqrt(2.0), 0.03);
        EXPECT_NEAR(ZeroCrossingFrequency(mono, f.rate, static_cast<std::size_t>(0.1 * f.rate),
                                          static_cast<std::size_t>(0.9 * f.rate)),
                    440.0, 4.4);
        // The last argument is 5 ms in samples, 40 at 8000 Hz and 220 at 44100 Hz. That is longer
        // than two periods of the tone, so its own zero crossings are not taken for its end. The
        // 0.02 threshold lies above one 8-bit step, about 0.008.
        const auto end = FindSilence(mono, 0.02, 0, static_cast<std::size_t>(f.rate / 200));
        ASSERT_TRUE(end.has_value());
        EXPECT_NEAR(static_cast<double>(*end) / f.rate, 1.0, 0.012);
        EXPECT_LT(Rms(mono, static_cast<std::size_t>(1.1 * f.rate)), 0.01);
    }
}

// Two copies at amplitude 0.95 add up to 1.9. A sample that wrapped around on conversion to 16
// bits would come out with the opposite sign, so comparing signs with a clean sine of the same
// frequency tells wrapping from clipping.
TEST_F(CaptureTest, LoudMixesAreClippedNotWrapped) {
    const QString loud = dir.filePath(QStringLiteral("loud.wav"));
    ASSERT_TRUE(WriteWav(loud, 44100, 2, 16, Sine(200.0, 44100.0, 22050, 2, 0.95)));
    const QString out = dir.filePath(QStringLiteral("clipped.wav"));
    command(QStringLiteral("open new type waveaudio alias capture"));
    command(QStringLiteral("set capture samplespersec 44100 channels 1 bitspersample 16 "
                           "alignment 2 bytespersec 88200"));
    // The same file twice at once: the mix reaches almost twice full scale.
    command(QStringLiteral("open waveaudio!") + QuoteMediaName(loud) + QStringLiteral(" alias a"));
    command(QStringLiteral("open waveaudio!") + QuoteMediaName(loud) + QStringLiteral(" alias b"));
    command(QStringLiteral("record capture overwrite"));
    command(QStringLiteral("play a"));
    command(QStringLiteral("play b"));
    RenderSeconds(sound, 0.5);
    // Saved without a stop command first; a recording that is still running can be saved too.
    ASSERT_EQ(command(QStringLiteral("save capture ") + QuoteMediaName(out)), MciError::Ok);
    command(QStringLiteral("close all"));
    const auto wav = ReadWav(out);
    ASSERT_TRUE(wav.has_value());
    const std::vector<float> expected = Sine(200.0, 44100.0, 22050, 1, 1.0);
    int clipped = 0;
    for (std::size_t i = 0; i < std::min(expected.size(), wav->samples.size()); ++i) {
        // Samples near a zero crossing are left out, since there a small shift in time would flip
        // the sign. At 200 Hz a unit sine passes 0.2 about 7 samples after its crossing, so a
        // shift of that size is tolerated.
        if (std::abs(expected[i]) > 0.2) {
            ASSERT_EQ(expected[i] > 0, wav->samples[i] > 0) << "wrapped around at " << i;
        }
        // The largest positive 16-bit value is 32767, just under 1.0 when divided by 32768, hence
        // a limit slightly below full scale.
        clipped += std::abs(wav->samples[i]) > 0.999f ? 1 : 0;
    }
    EXPECT_GT(clipped, 1000);
}

TEST_F(CaptureTest, AFailedSaveReportsAnErrorAndKeepsTheRecording) {
    command(QStringLiteral("open new type waveaudio alias capture"));
    command(QStringLiteral("set capture samplespersec 11025 channels 2 bitspersample 16 "
                           "alignment 4 bytespersec 44100"));
    command(QStringLiteral("open waveaudio!") + QuoteMediaName(tone) +
            QStringLiteral(" alias sound"));
    command(QStringLiteral("record capture overwrite"));
    command(QStringLiteral("play sound"));
    RenderSeconds(sound, 1.1);
    command(QStringLiteral("stop capture"));

    // An existing file in the way stays as it was when the save fails.
    const QString existing = dir.filePath(QStringLiteral("existing"));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("existing")));
    // Three ways to fail: a parent folder that does not exist, a target name already taken by a
    // folder, and an empty name.
    const QString failures[] = {dir.filePath(QStringLiteral("no such folder/take.wav")), existing,
                                QString()};
    for (const QString& target : failures) {
        QString reply;
        EXPECT_EQ(command(QStringLiteral("save capture ") + QuoteMediaName(target), &reply),
                  MciError::WriteFailed)
            << target.toStdString();
        EXPECT_EQ(reply, MciResultText(MciError::WriteFailed));
    }
    EXPECT_TRUE(QFileInfo(existing).isDir());
    // A failed save must not create the missing folder either.
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("no such folder"))).exists() == false);

    // The recording is still there and saves whole afterwards.
    QString length;
    ASSERT_EQ(command(QStringLiteral("status capture length"), &length), MciError::Ok);
    // Lengths are in milliseconds without any time format having been set: 1.1 s rendered gives
    // 1100.
    EXPECT_NEAR(length.toDouble(), 1100.0, 5.0);
    const QString good = dir.filePath(QStringLiteral("saved after all.wav"));
    ASSERT_EQ(command(QStringLiteral("save capture ") + QuoteMediaName(good)), MciError::Ok);
    const auto wav = ReadWav(good);
    ASSERT_TRUE(wav.has_value());
    EXPECT_NEAR(static_cast<double>(wav->frames()), 1.1 * 11025, 0.01 * 11025);
    // No partial file may remain beside the finished one.
    EXPECT_FALSE(QFile::exists(good + QStringLiteral(".part")));

    // Closing discards it.
    command(QStringLiteral("close capture"));
    command(QStringLiteral("close sound"));
    // The name is the one just saved to successfully, so the error comes from the closed alias and
    // not from the target.
    EXPECT_EQ(command(QStringLiteral("save capture ") + QuoteMediaName(good)), MciError::NotOpen);
}

TEST_F(CaptureTest, RecordingCapturesTheWholeMixIncludingTheSynthesizer) {
    MidiOut out(sound.midiPort(), nullptr);
    ASSERT_TRUE(out.OpenMidiOut(MidiOut::MIDI_MAPPER));
    command(QStringLiteral("open new type waveaudio alias capture"));
    command(QStringLiteral("set capture samplespersec 44100 channels 2 bitspersample 16 "
                           "alignment 4 bytespersec 176400"));
    command(QStringLiteral("record capture overwrite"));
    out.SelectProgram(1, 0, 42);
    // MIDI note 69 is the A at 440 Hz, the pitch looked for below.
    out.NoteOn(1, 69, 120);
    RenderSeconds(sound, 0.8);
    out.AllSoundOff();
    const QString file = dir.filePath(QStringLiteral("synth.wav"));
    ASSERT_EQ(command(QStringLiteral("save capture ") + QuoteMediaName(file)), MciError::Ok);
    command(QStringLiteral("close capture"));
    const auto wav = ReadWav(file);
    ASSERT_TRUE(wav.has_value());
    // Measured from sample 11025, a quarter second in, to be past the note's attack. Overtones of
    // an instrument can add zero crossings, so the pitch is estimated here instead of counted.
    const auto pitch = EstimatePitch(ChannelOf(wav->samples), 44100, 11025, 8192);
    ASSERT_TRUE(pitch.has_value());
    EXPECT_NEAR(*pitch, 440.0, 4.4);
}

TEST_F(CaptureTest, OutsideInputIsRecordedWithTheMixOnlyWhileRecording) {
    // The cast to a reference throws std::bad_cast if the control is of another type.
    auto& control = dynamic_cast<SoundMediaControl&>(media);
    InputStream input(AudioEngine::SampleRate);
    // Stale and live input differ in frequency, 990 against 330 Hz, so leftovers in the recording
    // would upset the pitch check.
    const std::vector<float> stale = Sine(990.0, 44100.0, 22050);
    input.write(stale.data(), 22050);
    control.setCaptureInput(&input);
    RenderSeconds(sound, 0.2); // not recording: what came in before is let go
    command(QStringLiteral("open new type waveaudio alias capture"));
    command(QStringLiteral("set capture samplespersec 44100 channels 1 bitspersample 16 "
                           "alignment 2 bytespersec 88200"));
    command(QStringLiteral("record capture overwrite"));
    RenderSeconds(sound, 0.1);
    // Offline nothing says when the input's frames were captured: they go in as they come.
    const std::vector<float> live = Sine(330.0, 44100.0, 22050);
    input.write(live.data(), 22050);
    RenderSeconds(sound, 0.6);
    const QString file = dir.filePath(QStringLiteral("input.wav"));
    ASSERT_EQ(command(QStringLiteral("save capture ") + QuoteMediaName(file)), MciError::Ok);
    // The control holds a pointer to a local object, so it is taken back before input goes out of
    // scope.
    control.setCaptureInput(nullptr);
    command(QStringLiteral("close capture"));
    const auto wav = ReadWav(file);
    ASSERT_TRUE(wav.has_value());
    // The bounds expect the 22050 live frames at the recording's very start, although 0.1 s was
    // rendered before they were written. Placed after those 4410 frames, they would run to 26460
    // and fail the peak check from 23000.
    EXPECT_NEAR(ZeroCrossingFrequency(wav->samples, 44100, 2000, 20000), 330.0, 3.3);
    EXPECT_LT(Peak(wav->samples, 23000), 0.01); // nothing after it, nothing stale
}

// Builds its own system instead of using the fixture. Turning capture off succeeds even though it
// was never on, and the engine still renders: 100 frames of two channels are 200 samples.
TEST(SoundSystemInput, WithoutAnInputDeviceCaptureInputIsRefusedAndNothingBreaks) {
    SoundSystemOptions options;
    options.output = SoundSystemOptions::Output::Offline;
    options.soundFonts = {QStringLiteral("/none.sf2")};
    SoundSystem sound(options);
    // The tests run with SDL's dummy driver, which is no real input.
    EXPECT_FALSE(sound.setInputCaptureEnabled(true));
    EXPECT_FALSE(sound.isInputCaptureEnabled());
    EXPECT_TRUE(sound.setInputCaptureEnabled(false));
    EXPECT_EQ(sound.engine().renderFrames(100).size(), 200u);
}

} // namespace
} // namespace orvante
