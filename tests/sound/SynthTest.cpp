/*
 * Plays notes through a MIDI output into the shared offline synthesizer and measures the rendered
 * samples for pitch, level, onset and silence. Messages either act now or carry an absolute engine
 * frame, and nothing sounds until frames are rendered. Tests that check timing read the engine's
 * frame count just before rendering, so that an absolute frame can be turned into an index of the
 * returned samples. Since the sound system outlives each test, the fixture resets it first.
 */
#include "SoundTestSystem.h"
#include "midi/MidiOut.h"
#include "sound/SynthSource.h"
#include "support/SignalAnalysis.h"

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
    // Must stay declared after sound: members are initialized in declaration order, and this one
    // takes its port from it.
    MidiOut out{sound.midiPort(), nullptr};
};

TEST_F(SynthTest, CelloNote69SoundsAt440Hz) {
    out.SelectProgram(0, 0, 42);
    out.NoteOn(0, 69, 110);
    const std::vector<float> mono = ChannelOf(RenderSeconds(sound, 0.8));
    const auto pitch = EstimatePitch(mono, AudioEngine::SampleRate, 11025, 8192);
    ASSERT_TRUE(pitch.has_value());
    // One per cent either way; the neighbouring semitones lie about 25 Hz off, so a wrong key
    // cannot pass.
    EXPECT_NEAR(*pitch, 440.0, 4.4);
}

// Rounds an absolute engine frame down to the first frame of its block. With blocks of 64 frames,
// 10007 would give 9984.
std::size_t BlockOf(qint64 frame) {
    return static_cast<std::size_t>(frame - frame % SynthSource::BlockFrames);
}

// A cello note from a silent, effect-free start; released at releaseAfter frames when given.
std::vector<float> CelloNote(SoundSystem& sound, MidiOut& out, std::optional<qint64> releaseAfter,
                             qint64* start) {
    ResetSound(sound);
    // Has to follow ResetSound, which switches the effects on again.
    sound.synth().setEffectsEnabled(false);
    out.SelectProgram(0, 0, 42);
    RenderSeconds(sound, 0.01);
    // Start on a block boundary so that both renders line up with the synthesizer's blocks.
    const qint64 rendered = sound.engine().renderedFrames();
    // Renders between one frame and a whole block: when the count is on a boundary already, the
    // remainder is 0 and a full block passes.
    sound.engine().renderFrames(
        static_cast<int>(SynthSource::BlockFrames - rendered % SynthSource::BlockFrames));
    *start = sound.engine().renderedFrames();
    // Message times count from the engine's first frame, not from this note's start, hence the
    // added offset.
    out.setMessageTime(*start + 128);
    out.NoteOn(0, 57, 100);
    if (releaseAfter) {
        out.setMessageTime(*start + *releaseAfter);
        out.NoteOff(0, 57);
    }
    out.setMessageTime(std::nullopt);
    return ChannelOf(RenderSeconds(sound, 0.6), 0);
}

TEST_F(SynthTest, NoteOffTakesEffectAtItsBlock) {
    qint64 start = 0;
    const qint64 release = 13000;
    // The very first note after loading differs slightly (the synthesizer sets itself up
    // lazily), so the two compared renders both come after a warm-up one.
    CelloNote(sound, out, std::nullopt, &start);
    // Each call overwrites start. The two renders begin at different engine frames but both on a
    // block boundary, so equal indices can be compared.
    const std::vector<float> held = CelloNote(sound, out, std::nullopt, &start);
    const std::vector<float> released = CelloNote(sound, out, release, &start);
    // The window ends before the release at 13000, so it measures the undisturbed note.
    const double level = Rms(held, 8000, 12000);
    ASSERT_GT(level, 0.005);
    std::size_t diverges = 0;
    // Finds the first sample where the renders differ by at least 1% of the held level. If they
    // never do, the index ends at held.size() and the upper bound below fails.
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
        // Programs 0, 20, 40 and 60 on keys 60, 64, 68 and 72, so that four different sounds have
        // to stop.
        out.SelectProgram(channel, 0, channel * 20);
        out.NoteOn(channel, 60 + channel * 4, 120);
    }
    const std::vector<float> before = ChannelOf(RenderSeconds(sound, 0.3));
    // Measures the last 0.1 s of the 0.3 s rendered, with all four notes under way.
    const double level = Rms(before, 8820, 13230);
    ASSERT_GT(level, 0.01);
    out.AllSoundOff();
    const std::vector<float> after = ChannelOf(RenderSeconds(sound, 0.2));
    // A thousandth of the earlier level, 60 dB down, counts as silence.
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
    out.setMessageTime(at);
    out.NoteOn(0, 69, 127);
    out.setMessageTime(std::nullopt);
    const std::vector<float> mono = ChannelOf(RenderSeconds(sound, 0.5));
    const auto onset = FindOnset(mono, 1e-4, 0, 1);
    ASSERT_TRUE(onset.has_value());
    // Here start need not be on a boundary: the block is found from the absolute frame first, and
    // only then made relative to the rendered samples.
    const std::size_t block = BlockOf(at) - static_cast<std::size_t>(start);
    EXPECT_GE(*onset, block);
    EXPECT_LE(*onset, block + SynthSource::BlockFrames);
}

TEST_F(SynthTest, SilenceCancelsNotesScheduledForLaterOnItsChannelOnly) {
    sound.synth().setEffectsEnabled(false);
    const qint64 start = sound.engine().renderedFrames();
    out.setMessageTime(start + 10000);
    out.NoteOn(1, 60, 127);
    out.setMessageTime(start + 30000);
    out.NoteOn(2, 64, 127);
    out.setMessageTime(std::nullopt);
    // Sent after both notes are scheduled but without a time, so it acts before either is due.
    out.ControlChange(1, 120, 0); // all sound off on channel 1, now
    const std::vector<float> mono = ChannelOf(RenderSeconds(sound, 1.0));
    const auto onset = FindOnset(mono, 1e-4, 0, 1);
    ASSERT_TRUE(onset.has_value());  // channel 2's note still sounds ...
    // A surviving note on channel 1 would put the onset near 10000. The 64 frames allow for a
    // start rounded down to its block.
    EXPECT_GE(*onset, 30000u - 64u); // ... but channel 1's never did
}

TEST_F(SynthTest, DataBytesAreReadAsSevenBitsAndBadStatusIsRefused) {
    const MidiHandle handle = out.midiOutHandle();
    // The status is the lowest byte; 0x3C lacks the high bit that marks one.
    EXPECT_EQ(sound.midiPort().shortMessage(handle, 0x00003C3C), MidiError::SendFailed);
    // The message itself is a valid note-on (status 0x90, key 60, velocity 127), so only the
    // handle can be the reason for refusal.
    EXPECT_EQ(sound.midiPort().shortMessage(handle + 1000, 0x007F3C90), MidiError::InvalidHandle);
    out.NoteOn(0, 60 + 128, 127); // a data byte above 127 is read as its low seven bits
    EXPECT_GT(Peak(ChannelOf(RenderSeconds(sound, 0.3))), 0.001);
}

} // namespace
} // namespace orvante
