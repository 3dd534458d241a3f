#include "midi/MidiOut.h"
#include "sound/SoundTestSystem.h"
#include "sound/synth/SynthSource.h"
#include "support/SignalAnalysis.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace orvante {
namespace {

using namespace orvante::test;

class SynthTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSound(sound);
        ASSERT_TRUE(sound.synth().isReady()) << sound.synth().problem().toStdString();
        ASSERT_TRUE(out.OpenMidiOut(MidiOut::MIDI_MAPPER));
    }
    void TearDown() override { out.CloseMidiOut(); }

    SoundSystem& sound = OfflineSound();
    MidiOut out{sound.midiPort(), nullptr};
};

TEST_F(SynthTest, CelloNote69SoundsAt440Hz) {
    out.SelectProgram(0, 0, 42);
    out.NoteOn(0, 69, 110);
    const std::vector<float> mono = ChannelOf(RenderSeconds(sound, 0.8));
    const auto pitch = EstimatePitch(mono, AudioEngine::SampleRate, 11025, 8192);
    ASSERT_TRUE(pitch.has_value());
    EXPECT_NEAR(*pitch, 440.0, 4.4);
}

// The block start nearest the frame: where a message for that frame takes effect.
std::size_t BlockOf(qint64 frame) {
    const qint64 middle = frame + SynthSource::BlockFrames / 2;
    return static_cast<std::size_t>(middle - middle % SynthSource::BlockFrames);
}

// A cello note from a silent, effect-free start; released at releaseAfter frames when given.
std::vector<float> CelloNote(SoundSystem& sound, MidiOut& out, std::optional<qint64> releaseAfter,
                             qint64* start) {
    ResetSound(sound);
    sound.synth().setEffectsEnabled(false);
    out.SelectProgram(0, 0, 42);
    RenderSeconds(sound, 0.01);
    // Start on a block boundary so that both renders line up with the synthesizer's blocks.
    const qint64 rendered = sound.engine().renderedFrames();
    sound.engine().renderFrames(
        static_cast<int>(SynthSource::BlockFrames - rendered % SynthSource::BlockFrames));
    *start = sound.engine().renderedFrames();
    out.NoteOn(0, 57, 100, *start + 128);
    if (releaseAfter) {
        out.NoteOff(0, 57, *start + *releaseAfter);
    }
    return ChannelOf(RenderSeconds(sound, 0.6), 0);
}

TEST_F(SynthTest, NoteOffTakesEffectAtItsBlock) {
    qint64 start = 0;
    const qint64 release = 13000;
    // The very first note after loading differs slightly (the synthesizer sets itself up
    // lazily), so the two compared renders both come after a warm-up one.
    CelloNote(sound, out, std::nullopt, &start);
    const std::vector<float> held = CelloNote(sound, out, std::nullopt, &start);
    const std::vector<float> released = CelloNote(sound, out, release, &start);
    const double level = Rms(held, 8000, 12000);
    ASSERT_GT(level, 0.005);
    std::size_t diverges = 0;
    while (diverges < held.size() && std::abs(held[diverges] - released[diverges]) < level * 0.01)
        ++diverges;
    const std::size_t expected = BlockOf(start + release) - static_cast<std::size_t>(start);
    EXPECT_GE(diverges, expected);
    EXPECT_LE(diverges, expected + SynthSource::BlockFrames + 3 * 44); // within 3 ms of its block
    // The released note fades while the held one keeps sounding.
    EXPECT_LT(Rms(released, 20000, 24000), 0.5 * Rms(held, 20000, 24000));
}

TEST_F(SynthTest, AllSoundOffSilencesEveryChannelAtOnce) {
    sound.synth().setEffectsEnabled(false);
    for (int channel = 0; channel < 4; ++channel) {
        out.SelectProgram(channel, 0, channel * 20);
        out.NoteOn(channel, 60 + channel * 4, 120);
    }
    const std::vector<float> before = ChannelOf(RenderSeconds(sound, 0.3));
    const double level = Rms(before, 8820, 13230);
    ASSERT_GT(level, 0.01);
    out.AllSoundOff();
    const std::vector<float> after = ChannelOf(RenderSeconds(sound, 0.2));
    const auto silent = FindSilence(after, level * 0.001);
    ASSERT_TRUE(silent.has_value());
    EXPECT_LE(*silent, static_cast<std::size_t>(SynthSource::BlockFrames + 3 * 44));
}

TEST_F(SynthTest, TimedNoteStartsOnTheBlockOfItsFrame) {
    sound.synth().setEffectsEnabled(false);
    out.SelectProgram(0, 0, 80);
    RenderSeconds(sound, 0.01);
    const qint64 start = sound.engine().renderedFrames();
    const qint64 at = start + 10007;
    out.NoteOn(0, 69, 127, at);
    const std::vector<float> mono = ChannelOf(RenderSeconds(sound, 0.5));
    const auto onset = FindOnset(mono, 1e-4, 0, 1);
    ASSERT_TRUE(onset.has_value());
    const std::size_t block = BlockOf(at) - static_cast<std::size_t>(start);
    EXPECT_GE(*onset, block);
    EXPECT_LE(*onset, block + SynthSource::BlockFrames);
}

TEST_F(SynthTest, SilenceCancelsNotesScheduledForLaterOnItsChannelOnly) {
    sound.synth().setEffectsEnabled(false);
    const qint64 start = sound.engine().renderedFrames();
    out.NoteOn(1, 60, 127, start + 10000);
    out.NoteOn(2, 64, 127, start + 30000);
    out.ControlChange(1, 120, 0); // all sound off on channel 1, now
    const std::vector<float> mono = ChannelOf(RenderSeconds(sound, 1.0));
    const auto onset = FindOnset(mono, 1e-4, 0, 1);
    ASSERT_TRUE(onset.has_value());  // channel 2's note still sounds ...
    EXPECT_GE(*onset, 30000u - 64u); // ... but channel 1's never did
}

// Renders in device-sized pieces until the synthesizer sleeps; the frames rendered, or nothing
// when it is still awake after `limitSeconds`.
std::optional<std::vector<float>> RenderUntilAsleep(SoundSystem& sound, int piece,
                                                    double limitSeconds = 6.0) {
    std::vector<float> rendered;
    while (!sound.synth().isAsleep()) {
        if (static_cast<double>(rendered.size()) >
            limitSeconds * AudioEngine::SampleRate * AudioEngine::Channels)
            return std::nullopt;
        const std::vector<float> part = sound.engine().renderFrames(piece);
        rendered.insert(rendered.end(), part.begin(), part.end());
    }
    return rendered;
}

TEST_F(SynthTest, SleepsOnlyOnceTheReverbTailHasDiedAway) {
    out.SelectProgram(0, 0, 0);
    out.ControlChange(0, 91, 127); // as much reverb as there is
    out.NoteOn(0, 72, 127);
    // A held note keeps it awake.
    for (int i = 0; i < 20; ++i) {
        sound.engine().renderFrames(441);
        ASSERT_FALSE(sound.synth().isAsleep());
    }
    out.NoteOff(0, 72);
    const auto tail = RenderUntilAsleep(sound, 256);
    ASSERT_TRUE(tail.has_value()) << "still awake six seconds after the last note";
    const std::vector<float> mono = ChannelOf(*tail);
    const std::size_t tenth = AudioEngine::SampleRate / 10;
    ASSERT_GT(mono.size(), 3 * tenth);
    // The tail sounded on after the note's release and was over before the synthesizer slept.
    EXPECT_GT(Peak(mono, tenth, 2 * tenth), 1e-3);
    EXPECT_LT(Peak(mono, mono.size() - 2 * tenth), 1.0 / 65536.0);
    // Asleep, it adds nothing at all.
    EXPECT_EQ(Peak(ChannelOf(RenderSeconds(sound, 1.0))), 0.0);
    EXPECT_TRUE(sound.synth().isAsleep());
}

// The first note after a pause starts exactly on the block of its frame, however the device's
// pieces fell during the pause: its sound, from its block on, is the same frame for frame as
// that of the same note played after no pause.
TEST_F(SynthTest, FirstNoteAfterSleepLandsOnItsBlock) {
    sound.synth().setEffectsEnabled(false);
    out.SelectProgram(0, 0, 80);
    const auto noteAt = [&](qint64 at, int piece) {
        out.NoteOn(0, 69, 127, at);
        out.NoteOff(0, 69, static_cast<qint64>(BlockOf(at)) + 4000); // the same block after it
        std::vector<float> rendered;
        while (sound.engine().renderedFrames() < at + 6000) {
            const std::vector<float> part = sound.engine().renderFrames(piece);
            rendered.insert(rendered.end(), part.begin(), part.end());
        }
        return rendered;
    };
    const auto fromBlock = [](const std::vector<float>& stereo, qint64 renderedFrom, qint64 at) {
        const std::vector<float> mono = ChannelOf(stereo, 0);
        const auto begin =
            static_cast<std::ptrdiff_t>(BlockOf(at)) - static_cast<std::ptrdiff_t>(renderedFrom);
        return std::vector<float>(mono.begin() + begin, mono.begin() + begin + 5000);
    };
    // The reference: a warm-up note, then, once it has died away but before the synthesizer
    // sleeps, the same note.
    noteAt(sound.engine().renderedFrames() + 100, 256);
    for (int silentPieces = 0; silentPieces < 10;)
        silentPieces = Peak(sound.engine().renderFrames(256)) == 0.0 ? silentPieces + 1 : 0;
    qint64 from = sound.engine().renderedFrames();
    ASSERT_FALSE(sound.synth().isAsleep());
    const std::vector<float> reference = fromBlock(noteAt(from + 300, 256), from, from + 300);
    const auto referenceOnset = FindOnset(reference, 1e-4, 0, 1);
    ASSERT_TRUE(referenceOnset.has_value());

    struct Case {
        int piece;     // frames the device asks for at a time
        int pause;     // frames rendered asleep before the note is sent
        int noteAfter; // frames from the moment it is sent to the note's frame (its block has
                       // not begun yet: one already begun is missed and the next is taken)
    };
    for (const Case c :
         {Case{256, 12345, 300}, Case{441, 44100, 64}, Case{1000, 777, 4000}, Case{64, 63, 2049}}) {
        SCOPED_TRACE(testing::Message() << "piece " << c.piece << ", pause " << c.pause
                                        << ", note after " << c.noteAfter);
        ASSERT_TRUE(RenderUntilAsleep(sound, c.piece).has_value());
        sound.engine().renderFrames(c.pause);
        ASSERT_TRUE(sound.synth().isAsleep());
        from = sound.engine().renderedFrames();
        const qint64 at = from + c.noteAfter;
        const std::vector<float> after = fromBlock(noteAt(at, c.piece), from, at);
        EXPECT_EQ(FindOnset(after, 1e-4, 0, 1), referenceOnset);
        double worst = 0.0;
        for (std::size_t i = 0; i < after.size(); ++i)
            worst = std::max(worst, static_cast<double>(std::fabs(after[i] - reference[i])));
        EXPECT_LT(worst, 1e-3 * Peak(reference));
    }
}

TEST_F(SynthTest, DataBytesAreReadAsSevenBitsAndBadStatusIsRefused) {
    const MidiHandle handle = out.midiOutHandle();
    EXPECT_EQ(sound.midiPort().shortMessage(handle, 0x00003C3C), MidiError::SendFailed);
    EXPECT_EQ(sound.midiPort().shortMessage(handle + 1000, 0x007F3C90), MidiError::InvalidHandle);
    // A data byte above 127 from another sender (our MIDI output forms none) is read as its low
    // seven bits: note 60 + 128.
    EXPECT_EQ(sound.midiPort().shortMessage(handle, 0x007FBC90), MidiError::Ok);
    EXPECT_GT(Peak(ChannelOf(RenderSeconds(sound, 0.3))), 0.001);
}

} // namespace
} // namespace orvante
