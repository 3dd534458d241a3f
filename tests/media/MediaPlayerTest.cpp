/*
 * Checks how a command string is cut into words, how a media name is quoted to survive that cut,
 * and which commands the play and stop functions send. The splitter and the quoting function are
 * tested against each other, so the two must agree on how quotes are written. The player tests run
 * on a FakeMediaControl, which records commands in the order they are sent and gives the replies
 * set beforehand, so a reply has to be set before the call that asks for it.
 */
#include "media/MediaPlayer.h"

#include "media/MciCommandText.h"
#include "media/MediaControl.h"
#include "support/FakeMediaControl.h"

#include <gtest/gtest.h>

namespace orvante {
namespace {

TEST(SplitMciCommand, QuotedElementsStayOneWordAndAreNeverKeywords) {
    struct Case {
        const char* command;
        QStringList words;
        // True even when only part of the word was in quotes, as in waveaudio!"/a b/c.wav".
        QList<bool> quoted;
        // Position, in the text without its quotes, of an exclamation mark that stood outside
        // quotes, or -1. Both waveaudio and sequencer have nine letters, which gives 9; the mark
        // in "a!b" was inside quotes and gives -1.
        QList<qsizetype> bangs;
    };
    const Case cases[] = {
        {"play sound", {"play", "sound"}, {false, false}, {-1, -1}},
        {"  stop   midi  ", {"stop", "midi"}, {false, false}, {-1, -1}},
        {"open waveaudio!\"/a b/c.wav\" alias sound",
         {"open", "waveaudio!/a b/c.wav", "alias", "sound"},
         {false, true, false, false},
         {-1, 9, -1, -1}},
        {"save capture \"/tmp/x alias y.wav\"",
         {"save", "capture", "/tmp/x alias y.wav"},
         {false, false, true},
         {-1, -1, -1}},
        {"open sequencer!\"say \"\"hi\"\"!.mid\" alias midi",
         {"open", "sequencer!say \"hi\"!.mid", "alias", "midi"},
         {false, true, false, false},
         {-1, 9, -1, -1}},
        {"open \"a!b\"", {"open", "a!b"}, {false, true}, {-1, -1}},
    };
    for (const Case& c : cases) {
        const auto words = SplitMciCommand(QString::fromUtf8(c.command));
        ASSERT_TRUE(words.has_value()) << c.command;
        // The loop uses one index for the words and the expected lists, so a wrong count has to
        // end the test here.
        ASSERT_EQ(words->size(), c.words.size()) << c.command;
        for (qsizetype i = 0; i < words->size(); ++i) {
            EXPECT_EQ((*words)[i].text, c.words[i]) << c.command;
            EXPECT_EQ((*words)[i].quoted, c.quoted[i]) << c.command;
            EXPECT_EQ((*words)[i].bang, c.bangs[i]) << c.command;
        }
    }
    EXPECT_FALSE(SplitMciCommand(QStringLiteral("open waveaudio!\"unclosed alias sound")));
    // An empty command is valid and has no words, unlike an unclosed quote, which gives no list at
    // all.
    EXPECT_TRUE(SplitMciCommand(QString())->isEmpty());
    // Keywords match in either case, but a quoted word is refused, so a file named alias cannot be
    // taken for the keyword.
    MciWord quotedAlias{QStringLiteral("alias"), true, -1};
    EXPECT_FALSE(quotedAlias.is("alias"));
    EXPECT_TRUE((MciWord{QStringLiteral("ALIAS"), false, -1}.is("alias")));
}

TEST(QuoteMediaName, AnyNameBecomesOneElementThatSplitsBackUnchanged) {
    for (const QString& name : {QStringLiteral("/music/plain.wav"), QStringLiteral("/a b/c d.wav"),
                                QStringLiteral("/x/odd \"quoted\" name alias midi.mid"),
                                QStringLiteral("/tmp/wait notify!.wav"), QString()}) {
        const auto words = SplitMciCommand(QStringLiteral("open waveaudio!") +
                                           QuoteMediaName(name) + QStringLiteral(" alias sound"));
        ASSERT_TRUE(words.has_value());
        // A name that broke out of its quotes would add words: the one containing "alias midi"
        // would supply a second alias.
        ASSERT_EQ(words->size(), 4);
        // The name starts right after the device's mark, here at 9 + 1 = 10. The mark inside
        // "notify!.wav" must not be the one found, or the name would be cut short.
        EXPECT_EQ((*words)[1].text.mid((*words)[1].bang + 1), name);
    }
}

TEST(MediaReplyNumber, ReadsTheLeadingNumberOrZero) {
    EXPECT_EQ(MediaReplyNumber(QStringLiteral("2000")), 2000.0);
    // Leading space is skipped and reading ends at the first character that cannot belong to the
    // number. A result of 0 may therefore mean either a zero or no number.
    EXPECT_EQ(MediaReplyNumber(QStringLiteral(" 37.5 rest")), 37.5);
    EXPECT_EQ(MediaReplyNumber(QStringLiteral("playing")), 0.0);
    EXPECT_EQ(MediaReplyNumber(QString()), 0.0);
    EXPECT_EQ(MediaReplyNumber(QStringLiteral("-3")), -3.0);
}

TEST(MediaPlayer, PlayAndStopSequencesSendTheirCommandsInOrder) {
    FakeMediaControl media;
    // Playing begins with stop and close, even with nothing open, so that the alias is free again
    // when open claims it.
    PlayWaveFile(media, QStringLiteral("/songs/my tune.wav"));
    StopMidiFile(media);
    PlayMidiFile(media, QStringLiteral("/songs/a.mid"));
    StopCdAudio(media);
    // All four aliases are stopped before the first is closed, whereas the single stop functions
    // close straight after stopping.
    media.StopAllMedia();
    EXPECT_EQ(
        media.commands,
        (QStringList{
            "stop sound",    "close sound",  "open waveaudio!\"/songs/my tune.wav\" alias sound",
            "play sound",    "stop midi",    "close midi",
            "stop midi",     "close midi",   "open sequencer!\"/songs/a.mid\" alias midi",
            "play midi",     "stop cdaudio", "close cdaudio",
            "stop sound",    "stop midi",    "stop cdaudio",
            "stop capture",  "close sound",  "close midi",
            "close cdaudio", "close capture"}));
}

TEST(MediaPlayer, PlayCdTrackAsksForTheTracksPositionAndPlaysFromIt) {
    FakeMediaControl media;
    media.setAnswer(QStringLiteral("status cdaudio current track"), MciError::Ok, "1");
    // The reply is carried into the play command as its starting point. It is in milliseconds
    // because the time format was set before the question.
    media.setAnswer(QStringLiteral("status cdaudio position track 3"), MciError::Ok, "185320");
    PlayCdTrack(media, QStringLiteral("2.5")); // rounds half to even: track 2 ...
    PlayCdTrack(media, QStringLiteral("3"));
    EXPECT_EQ(media.commands,
              (QStringList{"open cdaudio", "set cdaudio time format milliseconds",
                           "status cdaudio current track", "status cdaudio position track 2",
                           "open cdaudio", "set cdaudio time format milliseconds",
                           "status cdaudio current track", "status cdaudio position track 3",
                           "play cdaudio from 185320"}));
}

TEST(MediaPlayer, PlayCdTrackStopsWithoutADisc) {
    FakeMediaControl media;
    media.setAnswer(QStringLiteral("status cdaudio current track"), MciError::NoMedia,
                    MciResultText(MciError::NoMedia));
    PlayCdTrack(media, QStringLiteral("1"));
    // A status call that succeeds is not enough: current track 0 ends the sequence just as the
    // error does.
    media.setAnswer(QStringLiteral("status cdaudio current track"), MciError::Ok, "0");
    PlayCdTrack(media, QStringLiteral("1"));
    // Each call gets as far as open, set and the current track question: 2 x 3 = 6.
    EXPECT_EQ(media.commands.size(), 6);
    EXPECT_FALSE(media.commands.join(',').contains(QLatin1String("position")));
}

} // namespace
} // namespace orvante
