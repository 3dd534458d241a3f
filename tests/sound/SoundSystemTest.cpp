#include "sound/SoundSystem.h"

#include "media/MediaControl.h"
#include "midi/DeviceList.h"
#include "midi/MidiErrorSink.h"
#include "midi/MidiOut.h"
#include "sound/AudioEngine.h"
#include "sound/SynthSource.h"
#include "support/SignalAnalysis.h"
#include "support/WavFile.h"

#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace orvante {
namespace {

using namespace orvante::test;

struct CollectingSink : MidiErrorSink {
    void showMidiErrorText(const QString& text) override { texts.append(text); }
    QStringList texts;
};

SoundSystemOptions Options(SoundSystemOptions::Output output, QStringList soundFonts,
                           QString sequencer = QStringLiteral("/nonexistent/snd/seq")) {
    SoundSystemOptions options;
    options.output = output;
    options.soundFonts = std::move(soundFonts);
    options.sequencerDevice = std::move(sequencer);
    return options;
}

TEST(SoundSystem, MissingSoundFontGivesAClearErrorAndEverythingElseGoesOn) {
    SoundSystem sound(
        Options(SoundSystemOptions::Output::Offline, {QStringLiteral("/nonexistent/General.sf2")}));
    EXPECT_FALSE(sound.synth().isReady());
    EXPECT_TRUE(sound.synth().problem().contains(QLatin1String("/nonexistent/General.sf2")));
    CollectingSink sink;
    MidiOut out(sound.midiPort(), &sink);
    EXPECT_FALSE(out.OpenMidiOut(MidiOut::MIDI_MAPPER));
    out.NoteOn(1, 60, 127);
    ASSERT_EQ(sink.texts.size(), 2);
    EXPECT_EQ(sink.texts[0], MidiResultText(MidiError::NoSoundFont));
    EXPECT_TRUE(sink.texts[0].contains(QLatin1String("SoundFont")));
    EXPECT_EQ(sink.texts[1], MidiResultText(MidiError::InvalidHandle));
    // The device list still offers the synthesizer, and WAV playback still works.
    EXPECT_EQ(FillMidiDeviceList(sound.midiPort()).size(), 2);
    QTemporaryDir dir;
    const QString wave = dir.filePath(QStringLiteral("t.wav"));
    ASSERT_TRUE(WriteWav(wave, 44100, 1, 16, Sine(440.0, 44100.0, 4410, 1)));
    ASSERT_EQ(sound.mediaControl().MciCommand(QStringLiteral("open waveaudio!\"") + wave +
                                              QStringLiteral("\" alias sound")),
              MciError::Ok);
    sound.mediaControl().MciCommand(QStringLiteral("play sound"));
    EXPECT_GT(Peak(ChannelOf(sound.engine().renderFrames(4410))), 0.4);
}

TEST(SoundSystem, MissingSequencerGivesAClearErrorAndTheSynthesizerStillPlays) {
    SoundSystem sound(Options(SoundSystemOptions::Output::Offline,
                              {QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2")}));
    const QList<MidiDeviceEntry> devices = FillMidiDeviceList(sound.midiPort());
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0].deviceId, -1);
    EXPECT_EQ(devices[1].deviceId, 0);
    CollectingSink sink;
    MidiOut out(sound.midiPort(), &sink);
    EXPECT_FALSE(out.OpenMidiOut(1));
    ASSERT_EQ(sink.texts.size(), 1);
    EXPECT_EQ(sink.texts[0], MidiResultText(MidiError::NoSequencer));
    EXPECT_TRUE(sink.texts[0].contains(QLatin1String("sequencer")));
    ASSERT_TRUE(out.OpenMidiOut(0));
    out.NoteOn(0, 69, 120);
    EXPECT_GT(Peak(ChannelOf(sound.engine().renderFrames(22050))), 0.01);
    EXPECT_EQ(sink.texts.size(), 1);
}

TEST(SoundSystem, NullClockKeepsRealTimePace) {
    SoundSystem sound(
        Options(SoundSystemOptions::Output::NullClock, {QStringLiteral("/none.sf2")}));
    EXPECT_EQ(sound.outputName(), QStringLiteral("null clock"));
    using Clock = std::chrono::steady_clock;
    // Measure between two moments well after start-up.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto t0 = Clock::now();
    const qint64 f0 = sound.engine().renderedFrames();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const auto t1 = Clock::now();
    const qint64 f1 = sound.engine().renderedFrames();
    const double seconds = std::chrono::duration<double>(t1 - t0).count();
    const double frames = static_cast<double>(f1 - f0);
    const double wallFrames = seconds * AudioEngine::SampleRate;
    // Never ahead of the wall clock by more than its one-block lead and a block or two of
    // rounding: a clock that ran free would be seconds ahead.
    EXPECT_LE(frames, wallFrames + 4 * 256);
    // Not slower either. A busy machine can hold the clock's thread back for a moment, which
    // it makes up afterwards, so only a clock that really runs slow falls this far behind.
    EXPECT_GE(frames, 0.9 * wallFrames);
}

TEST(SoundSystem, OfflineSystemRendersOnlyWhenAsked) {
    SoundSystem sound(Options(SoundSystemOptions::Output::Offline, {QStringLiteral("/none.sf2")}));
    EXPECT_TRUE(sound.isOffline());
    EXPECT_EQ(sound.engine().renderedFrames(), 0);
    sound.engine().renderFrames(1000);
    EXPECT_EQ(sound.engine().renderedFrames(), 1000);
    EXPECT_EQ(sound.midiPort().clockFrame(), std::optional<qint64>(1000));
}

} // namespace
} // namespace orvante
