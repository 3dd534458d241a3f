#include "sound/SoundSystem.h"

#include "media/MediaControl.h"
#include "midi/DeviceList.h"
#include "midi/MidiErrorSink.h"
#include "midi/MidiOut.h"
#include "sound/engine/AudioEngine.h"
#include "sound/synth/SynthSource.h"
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

TEST(SoundSystem, WithoutSequencerOrJackOnlyTheSynthesizerIsListedAndStillPlays) {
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
    EXPECT_EQ(sink.texts[0], MidiResultText(MidiError::BadDeviceId));
    ASSERT_TRUE(out.OpenMidiOut(0));
    out.NoteOn(0, 69, 120);
    EXPECT_GT(Peak(ChannelOf(sound.engine().renderFrames(22050))), 0.01);
    EXPECT_EQ(sink.texts.size(), 1);
}

// The clock the player reads keeps real-time pace, also while the engine idles and the null
// clock renders nothing: read at any moment, it stands where the wall clock says.
TEST(SoundSystem, NullClockKeepsRealTimePaceThroughIdleStretches) {
    SoundSystem sound(
        Options(SoundSystemOptions::Output::NullClock, {QStringLiteral("/none.sf2")}));
    EXPECT_EQ(sound.outputName(), QStringLiteral("null clock"));
    const MidiPort& port = sound.midiPort();
    using Clock = std::chrono::steady_clock;
    std::this_thread::sleep_for(std::chrono::milliseconds(800)); // the synthesizer sleeps
    const auto t0 = Clock::now();
    double lowest = 1e18;
    double highest = -1e18;
    int readings = 0;
    while (Clock::now() - t0 < std::chrono::seconds(3)) {
        const auto before = Clock::now();
        const auto frame = static_cast<double>(*port.clockFrame());
        const auto after = Clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(7));
        if (after - before > std::chrono::milliseconds(2))
            continue; // the reading itself was held up: its moment is unknown
        ++readings;
        // How far the clock stands from the wall clock's frames since t0.
        const double wall =
            std::chrono::duration<double>(before - t0).count() * AudioEngine::SampleRate;
        lowest = std::min(lowest, frame - wall);
        highest = std::max(highest, frame - wall);
    }
    ASSERT_GT(readings, 20);
    // It keeps one distance throughout, give or take its block and a few milliseconds; a clock
    // that stood still between wake-ups, or ran free, would drift by tenths of seconds.
    EXPECT_LT(highest - lowest, 256 + 0.01 * AudioEngine::SampleRate);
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
