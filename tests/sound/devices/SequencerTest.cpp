/*
 * Tests MIDI playback in two stages: the parser on bytes held in memory, then the sequencer device
 * on files played into an offline render. FourNotes() feeds both, so the frames the parser reports
 * and the onsets found in the sound answer to one tempo map. The device tests reset the sound
 * system, start a file with PlayMidiFile and then draw the sound to measure with RenderSeconds.
 */
#include "media/MediaControl.h"
#include "media/MediaPlayer.h"
#include "sound/SoundTestSystem.h"
#include "sound/devices/MidiFileReader.h"
#include "sound/synth/SynthSource.h"
#include "support/MidiFileBuilder.h"
#include "support/SignalAnalysis.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvante {
namespace {

using namespace orvante::test;

// Four short notes on two tracks: at 0, 0.5 and 1.0 s at 120 beats a minute, then the tempo
// halves, so the fourth (one beat later) comes at 2.0 s.
MidiFileBuilder FourNotes() {
    MidiFileBuilder file(480);
    const int conductor = file.addTrack();
    file.tempo(conductor, 0, 500000);
    // The tempo changes in a track of its own, so the notes fall right only if it also governs the
    // other track. From tick 960 a beat lasts 1 s: tick 1440 is at 2.0 s and the last note-off,
    // tick 1488, at 2.1 s.
    file.tempo(conductor, 960, 1000000);
    const int voice = file.addTrack();
    file.message(voice, 0, 0xC3, 81);
    for (qint64 tick : {0, 480, 960, 1440}) {
        file.message(voice, tick, 0x93, 69, 120);
        file.message(voice, tick + 48, 0x83, 69, 0);
    }
    return file;
}

TEST(MidiFileReader, TempoMapRunningStatusAndTimeCodeDivision) {
    const MidiFileResult four = ParseMidiFile(FourNotes().bytes());
    ASSERT_EQ(four.result, MciError::Ok);
    QList<qint64> onFrames;
    for (const TimedMidiEvent& e : four.sequence.events)
        if ((e.packed & 0xF0) == 0x90)
            onFrames.append(e.frame);
    EXPECT_EQ(onFrames, (QList<qint64>{0, 22050, 44100, 88200}));
    EXPECT_EQ(four.sequence.channelsUsed, 1u << 3);
    EXPECT_EQ(four.sequence.lengthFrames, 88200 + 4410); // the last note off ends the file

    // Running status, and 25 frames x 40 ticks a second: tick 1000 is one second.
    const QByteArray running("MThd\0\0\0\6\0\0\0\1\xE7\x28"
                             "MTrk\0\0\0\x0C"
                             "\x00\x90\x3C\x64"
                             "\x87\x68\x3C\x00"
                             "\x00\xFF\x2F\x00",
                             34);
    const MidiFileResult smpte = ParseMidiFile(running);
    ASSERT_EQ(smpte.result, MciError::Ok);
    ASSERT_EQ(smpte.sequence.events.size(), 2u);
    // The delta bytes 87 68 are 7 x 128 + 104 = 1000 ticks.
    EXPECT_EQ(smpte.sequence.events[1].frame, 44100);
    // Status in the lowest byte, then key, then velocity: a note-on with velocity 0 keeps its 0x90
    // and is not rewritten as a note-off.
    EXPECT_EQ(smpte.sequence.events[1].packed, 0x00003C90u);
}

// Only a file without a usable header is refused; damage in a track keeps what came before it,
// as players do (the device then plays that much). Escaped system-exclusive data is skipped.
TEST(MidiFileReader, HeaderDamageIsRefusedTrackDamageKeepsWhatCameBefore) {
    const QByteArray good = FourNotes().bytes();
    const MidiFileResult whole = ParseMidiFile(good);
    ASSERT_EQ(whole.result, MciError::Ok);
    const std::size_t all = whole.sequence.events.size();
    struct Case {
        const char* name;
        QByteArray bytes;
        MciResult result;
        std::size_t events;
    };
    // The header holds the track count at byte 10 and the division at byte 12. End of Track takes
    // four bytes, so cutting three spares the notes, while cutting six also takes the last
    // note-off's key and velocity. Literals with zero bytes need an explicit length, or they would
    // end at the first one. After the F2 message, 3C 00 must not count as another note under the
    // earlier 0x90.
    const Case cases[] = {
        {"empty", QByteArray(), MciError::BadFile, 0},
        {"no MIDI file", QByteArray("RIFF this is no MIDI file"), MciError::BadFile, 0},
        {"header cut short", good.left(10), MciError::BadFile, 0},
        {"division 0", QByteArray(good).replace(12, 2, QByteArray("\0\0", 2)), MciError::BadFile,
         0},
        {"no track", QByteArray(good).replace(10, 2, QByteArray("\0\0", 2)), MciError::BadFile, 0},
        {"last track's End of Track cut", good.left(good.size() - 3), MciError::Ok, all},
        {"last note-off cut", good.left(good.size() - 6), MciError::Ok, all - 1},
        {"data without a status",
         QByteArray("MThd\0\0\0\6\0\0\0\1\1\xE0MTrk\0\0\0\4\0\x3C\x64\0", 26), MciError::Ok, 0},
        {"endless delta time",
         QByteArray("MThd\0\0\0\6\0\0\0\1\1\xE0MTrk\0\0\0\4\x8F\x8F\x8F\x8F", 26), MciError::Ok, 0},
        {"a system common message",
         QByteArray("MThd\0\0\0\6\0\0\0\1\1\xE0MTrk\0\0\0\x0B\0\x90\x3C\x64\0\xF2\0\0\0\x3C\0", 33),
         MciError::Ok, 1},
        {"tempo 0 and an escape",
         QByteArray("MThd\0\0\0\6\0\0\0\1\1\xE0MTrk\0\0\0\x14\0\xFF\x51\x03\0\0\0"
                    "\0\xF7\x02\xF8\xFA\0\x90\x3C\x64\0\xFF\x2F\0",
                    42),
         MciError::Ok, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MidiFileResult read = ParseMidiFile(c.bytes);
        EXPECT_EQ(read.result, c.result);
        EXPECT_EQ(read.sequence.events.size(), c.events);
    }
}

class SequencerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSound(sound);
        ASSERT_TRUE(dir.isValid());
    }
    // Must stay declared before media, which is initialised from it.
    SoundSystem& sound = OfflineSound();
    MediaControl& media = sound.mediaControl();
    QTemporaryDir dir;
};

TEST_F(SequencerTest, MidiFileSoundsItsNotesAtTheFilesTimes) {
    const QString file = dir.filePath(QStringLiteral("four notes.mid"));
    ASSERT_TRUE(FourNotes().write(file));
    sound.synth().setEffectsEnabled(false);
    RenderSeconds(sound, 0.01);
    PlayMidiFile(media, file);
    const std::vector<float> mono = ChannelOf(RenderSeconds(sound, 2.5));
    const double peak = Peak(mono);
    ASSERT_GT(peak, 0.01);
    std::size_t from = 0;
    for (double seconds : {0.0, 0.5, 1.0, 2.0}) {
        const auto onset = FindOnset(mono, 0.05 * peak, from, 16);
        ASSERT_TRUE(onset.has_value()) << seconds;
        const double expected = seconds * AudioEngine::SampleRate;
        // An onset may come a block and 16 frames early, or a block and 3 ms late.
        const auto block = static_cast<double>(SynthSource::BlockFrames);
        EXPECT_GE(static_cast<double>(*onset), expected - block - 16) << seconds;
        EXPECT_LE(static_cast<double>(*onset), expected + block + 3 * 44.1) << seconds;
        // 8000 frames are 0.18 s, well short of the next onset, at least 0.5 s away.
        from = *onset + 8000; // past this note's attack
    }
    QString length;
    ASSERT_EQ(media.MciCommand(QStringLiteral("status midi length"), &length), MciError::Ok);
    // In milliseconds: the parser's 92610 frames / 44.1.
    EXPECT_EQ(length, QStringLiteral("2100"));
    QString position;
    media.MciCommand(QStringLiteral("status midi position"), &position);
    EXPECT_EQ(position, QStringLiteral("2100")); // played to its end
    StopMidiFile(media);
}

TEST_F(SequencerTest, StopSilencesTheFileAtOnceAndCancelsWhatWasQueued) {
    const QString file = dir.filePath(QStringLiteral("long.mid"));
    MidiFileBuilder builder(480);
    const int track = builder.addTrack();
    builder.message(track, 0, 0xC0, 19); // organ: holds until released
    // No note-off is written, so the stop itself has to end the held notes. With no tempo event a
    // beat is 0.5 s, and the last note would start at 7.5 s.
    for (qint64 beat = 0; beat < 16; ++beat)
        builder.message(track, beat * 480, 0x90, static_cast<quint8>(60 + beat), 100);
    ASSERT_TRUE(builder.write(file, 0));
    sound.synth().setEffectsEnabled(false);
    PlayMidiFile(media, file);
    const std::vector<float> playing = ChannelOf(RenderSeconds(sound, 1.0));
    ASSERT_GT(Rms(playing, 30000, 44100), 0.01);
    StopMidiFile(media);
    // Covers 1.0 to 4.0 s of the file, where beats 3 to 7 would sound if still queued.
    const std::vector<float> after = ChannelOf(RenderSeconds(sound, 3.0));
    const auto silent = FindSilence(after, 1e-4);
    ASSERT_TRUE(silent.has_value());
    // 196 frames, about 4.4 ms, for the sound to die away.
    EXPECT_LE(*silent, 64u + 132u);
    QString reply;
    // Stopping closes the device, whereas a file that has played to its end still answers status
    // queries.
    EXPECT_EQ(media.MciCommand(QStringLiteral("status midi mode"), &reply), MciError::NotOpen);
}

} // namespace
} // namespace orvante
