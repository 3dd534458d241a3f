/*
 * Runs the play, stop and sound commands against fakes that record media command strings, MIDI
 * messages and what the window is told, then compares those records. The CD flag and the file name
 * text, read when a command is called, send the work to the CD, a MIDI file, a wave file or the
 * score. No real time passes: the virtual clock moves when a test advances it, and the progress
 * timer is fired by hand.
 */
#include "PlaybackFixture.h"
#include "playback/PlaySource.h"

#include <gtest/gtest.h>

namespace orvante::test {
namespace {

using PlaybackCommandsTest = PlaybackFixture;

TEST(PlaySourceTest, SourceIsDecidedFromCdTrkAndTheLastThreeLetters) {
    struct Case {
        bool cd;
        const char* text;
        PlaySource source;
    };
    // The CD flag wins over the name. Otherwise the last three letters decide, dot or not:
    // tune.midi ends in IDI and music.wav. in AV., so both count as scores.
    const Case cases[] = {
        {false, "", PlaySource::Score},
        {false, "song.sng", PlaySource::Score},
        {false, "notes.txt", PlaySource::Score},
        {false, "  music.wav  ", PlaySource::WaveFile},
        {false, "Music.WaV", PlaySource::WaveFile},
        {false, "somewav", PlaySource::WaveFile}, // no dot needed
        {false, "wav", PlaySource::WaveFile},
        {false, "tune.mid", PlaySource::MidiFile},
        {false, "tune.MID", PlaySource::MidiFile},
        {false, "tune.midi", PlaySource::Score},
        {false, "music.wav.", PlaySource::Score},
        {true, "song.sng", PlaySource::CdTrack},
        {true, "music.wav", PlaySource::CdTrack},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(PlaySourceOf(k.cd, PlayFileNameOf(QString::fromLatin1(k.text))), k.source)
            << k.text << (k.cd ? " (CD)" : "");
    }
    EXPECT_EQ(PlayFileNameOf("  a b.wav "), "A B.WAV");
    EXPECT_EQ(PlayFileNameOf("\tx.wav"), "\tX.WAV"); // only spaces are trimmed
}

TEST_F(PlaybackCommandsTest, CdTrkWithAScoreNamePlaysAndStopsTheCd) {
    view.cd = true;
    view.text5 = "song.sng";
    view.cdTrack = "3";
    mediaControl.setAnswer("status cdaudio current track", MciError::Ok, "1");
    // The current track is 1, but the position asked for is that of track 3 from the text box, and
    // the answer 421337 goes unchanged into the play command.
    mediaControl.setAnswer("status cdaudio position track 3", MciError::Ok, "421337");
    commands.StartPlayback();
    EXPECT_EQ(mediaControl.commands,
              QStringList({"open cdaudio", "set cdaudio time format milliseconds",
                           "status cdaudio current track", "status cdaudio position track 3",
                           "play cdaudio from 421337"}));
    EXPECT_EQ(view.locks, 0);
    EXPECT_TRUE(port.messages.isEmpty());
    EXPECT_FALSE(player.timerEnabled());

    mediaControl.commands.clear();
    commands.StopPlayback();
    EXPECT_EQ(mediaControl.commands, QStringList({"stop cdaudio", "close cdaudio"}));
    EXPECT_TRUE(port.messages.isEmpty());
    EXPECT_FALSE(player.stopRequested());
}

TEST_F(PlaybackCommandsTest, MidiFilePlaysAsTypedAndStops) {
    view.text5 = " tune.mid";
    commands.StartPlayback();
    // The open command keeps the leading space and lower case as typed, while playFileName returns
    // the trimmed, capitalised form.
    EXPECT_EQ(mediaControl.commands,
              QStringList({"stop midi", "close midi", "open sequencer!\" tune.mid\" alias midi",
                           "play midi"}));
    mediaControl.commands.clear();
    commands.StopPlayback();
    EXPECT_EQ(mediaControl.commands, QStringList({"stop midi", "close midi"}));
    EXPECT_EQ(commands.playFileName(), "TUNE.MID");
}

TEST_F(PlaybackCommandsTest, StopNamesTheSourceOfTheMomentSoAWavNameLetsTheScoreGoOn) {
    setNote(1, 1, 3);
    commands.StartPlayback();
    view.text5 = "other.wav";
    commands.StopPlayback();
    EXPECT_EQ(mediaControl.commands, QStringList({"stop sound", "close sound"}));
    EXPECT_FALSE(player.stopRequested());
    // Columns start at 150 and 752 ms and the third is due at 1354, so at 1000 ms the counter
    // shows 2, which proves the score kept playing.
    clock.advanceBy(1000);
    EXPECT_EQ(view.noteCounter, "2");
}

TEST_F(PlaybackCommandsTest, AllSoundOffAndPlayNoteC4) {
    commands.PlayNoteC4();
    ASSERT_EQ(port.messages.size(), 1);
    // Packed low byte first: status 0x90, note 0x3C = 60, velocity 0x7F = 127.
    EXPECT_EQ(port.messages[0].packed, 0x007F3C90u);
    commands.AllSoundOff();
    EXPECT_TRUE(isAllSoundOffAt(sent(), 1));
    EXPECT_EQ(port.messages.size(), 33);

    // A failing port: every message is still attempted.
    port.setFailure(RecordingMidiPort::Operation::Send, MidiError::SendFailed);
    clearSent();
    commands.AllSoundOff();
    // The port records failed sends too, so 32 entries mean an error didn't end the loop.
    EXPECT_EQ(port.messages.size(), 32);
}

TEST_F(PlaybackCommandsTest, RecordingStartLocksFirstAndPlaysFromColumnOne) {
    setNote(1, 1, 3);
    setNote(1, 2, 4);
    document.Text3().setText("1");
    commands.StartPlayback();
    clock.advanceTo(150 + 602 + 1); // column 3 playing: Num(2) red
    ASSERT_EQ(view.redIndexes(), QList<int>{2});
    commands.StartRecordingPlayback();
    // Two starts so far, one lock for each.
    EXPECT_EQ(view.locks, 2);
    EXPECT_EQ(player.playPosition(), 1);         // Text3 still counts: steps 7 to 15
    EXPECT_EQ(view.redIndexes(), QList<int>{2}); // only Num(-1..1) were cleared

    view.text5 = "take.Wav";
    commands.StartRecordingPlayback();
    EXPECT_TRUE(mediaControl.commands.contains("open waveaudio!\"take.Wav\" alias sound"));
    EXPECT_TRUE(badge.visible);
}

TEST_F(PlaybackCommandsTest, WaveBadgeShowsProgressAndGoesAtTheEnd) {
    view.text5 = "a.wav";
    badge.texts.clear();
    commands.StartPlayback();
    EXPECT_TRUE(badge.visible);
    EXPECT_TRUE(badge.timerEnabled);
    EXPECT_TRUE(badge.texts.isEmpty()); // the caption stays until the first tick

    // With a length of 2000, position 4 is 0.2 percent and shows no digit, 740 gives 37, and 1990
    // gives 99.5, shown as 100. After the tick that finds 2000 the sound is closed.
    mediaControl.setAnswer("status sound length", MciError::Ok, "2000");
    const char* positions[] = {"0", "4", "740", "1990", "2000"};
    for (const char* p : positions) {
        mediaControl.setAnswer("status sound position", MciError::Ok, p);
        media.onProgressTimer();
    }
    EXPECT_EQ(badge.texts, QStringList({" % completed", " % completed", "37 % completed",
                                        "100 % completed", "100 % completed"}));
    EXPECT_FALSE(badge.visible);
    EXPECT_FALSE(badge.timerEnabled);
    EXPECT_EQ(mediaControl.commands.mid(mediaControl.commands.size() - 2),
              QStringList({"stop sound", "close sound"}));
}

TEST_F(PlaybackCommandsTest, WaveBadgeReadsZeroWhenTheLengthIsUnknown) {
    view.text5 = "missing file.wav";
    commands.StartPlayback();
    // The failed length query puts a bare 0 on the badge and doesn't count as the end, so the
    // badge stays until StopPlayback.
    mediaControl.setAnswer("status sound length", MciError::NotOpen, "not open");
    media.onProgressTimer();
    media.onProgressTimer();
    EXPECT_EQ(badge.texts, QStringList({"0", "0"}));
    EXPECT_TRUE(badge.visible);
    commands.StopPlayback();
    EXPECT_FALSE(badge.visible);
    EXPECT_FALSE(badge.timerEnabled);
}

TEST_F(PlaybackCommandsTest, APlayingWaveIsClosedBeforeTheNextOpens) {
    view.text5 = "one.wav";
    commands.StartPlayback();
    view.text5 = "two.WAV";
    mediaControl.commands.clear();
    commands.StartPlayback();
    // Both files use the alias sound, and MCI won't open an alias that is still in use, so the
    // close has to come before the open.
    EXPECT_EQ(mediaControl.commands,
              QStringList({"stop sound", "close sound", "open waveaudio!\"two.WAV\" alias sound",
                           "play sound"}));
    EXPECT_TRUE(badge.visible);
}

TEST(WaveProgressTextTest, FormatsLikeTheBadge) {
    struct Case {
        float progress;
        const char* text;
    };
    // Zero percent prints no digit, and values above 1 aren't capped. 0.505 must read 50 while
    // 0.995 reads 100 in the badge test, so simply cutting off the fraction would not do.
    const Case cases[] = {{0.0f, " % completed"},    {0.004f, " % completed"},
                          {0.37f, "37 % completed"}, {0.505f, "50 % completed"},
                          {1.0f, "100 % completed"}, {1.2f, "120 % completed"}};
    for (const Case& k : cases) {
        EXPECT_EQ(WaveProgressText(k.progress), k.text) << k.progress;
    }
}

} // namespace
} // namespace orvante::test
