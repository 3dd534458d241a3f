#include "media/MediaControl.h"
#include "media/MediaPlayer.h"
#include "sound/SoundTestSystem.h"
#include "support/DiscImage.h"
#include "support/SignalAnalysis.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvante {
namespace {

using namespace orvante::test;

class CdAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSound(sound);
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        StopCdAudio(media);
        qunsetenv("ORVANTE_CD_IMAGE");
    }
    void useDisc(const std::vector<DiscTrack>& tracks) {
        const QString cue = WriteDiscImage(dir.path(), QStringLiteral("disc"), tracks);
        ASSERT_FALSE(cue.isEmpty());
        qputenv("ORVANTE_CD_IMAGE", cue.toLocal8Bit());
    }
    QString ask(const QString& command, MciResult expected = MciError::Ok) {
        QString reply;
        EXPECT_EQ(media.MciCommand(command, &reply), expected) << command.toStdString();
        return reply;
    }

    SoundSystem& sound = OfflineSound();
    MediaControl& media = sound.mediaControl();
    QTemporaryDir dir;
};

TEST_F(CdAudioTest, ThreeTrackDiscGivesItsTracksAndPlaysTrackTwo) {
    // 1 s at 330 Hz, 2 s at 660 Hz, 1 s at 880 Hz.
    useDisc({{330.0, 75}, {660.0, 150}, {880.0, 75}});
    ask(QStringLiteral("open cdaudio"));
    ask(QStringLiteral("set cdaudio time format milliseconds"));
    EXPECT_EQ(ask(QStringLiteral("status cdaudio number of tracks")), QStringLiteral("3"));
    EXPECT_EQ(ask(QStringLiteral("status cdaudio current track")), QStringLiteral("1"));
    // Disc time counts the two-second lead-in, as players show it.
    EXPECT_EQ(ask(QStringLiteral("status cdaudio position track 1")), QStringLiteral("2000"));
    EXPECT_EQ(ask(QStringLiteral("status cdaudio position track 2")), QStringLiteral("3000"));
    EXPECT_EQ(ask(QStringLiteral("status cdaudio position track 3")), QStringLiteral("5000"));
    EXPECT_EQ(ask(QStringLiteral("status cdaudio length track 2")), QStringLiteral("2000"));
    EXPECT_EQ(ask(QStringLiteral("status cdaudio length")), QStringLiteral("4000"));
    ask(QStringLiteral("status cdaudio position track 4"), MciError::BadParameter);
    ask(QStringLiteral("open cdaudio"), MciError::AliasInUse); // still open: later commands work

    // The program's own sequence for track 2 plays from there to the end of the disc.
    PlayCdTrack(media, QStringLiteral("2"));
    EXPECT_EQ(ask(QStringLiteral("status cdaudio current track")), QStringLiteral("2"));
    const std::vector<float> mono = ChannelOf(RenderSeconds(sound, 3.2));
    EXPECT_NEAR(ZeroCrossingFrequency(mono, 44100, 2000, 86000), 660.0, 6.6);
    EXPECT_NEAR(ZeroCrossingFrequency(mono, 44100, 90000, 130000), 880.0, 8.8);
    EXPECT_NEAR(Rms(mono, 0, 88200), 0.5 / std::sqrt(2.0), 0.02);
    const auto end = FindSilence(mono, 0.01, 0, 64);
    ASSERT_TRUE(end.has_value());
    EXPECT_NEAR(static_cast<double>(*end), 3.0 * 44100, 200.0); // the disc ends after track 3
    EXPECT_EQ(ask(QStringLiteral("status cdaudio mode")), QStringLiteral("stopped"));
}

TEST_F(CdAudioTest, PlayFromAndToMillisecondsAndStopKeepsThePosition) {
    useDisc({{330.0, 75}, {660.0, 150}, {880.0, 75}});
    ask(QStringLiteral("open cdaudio"));
    ask(QStringLiteral("play cdaudio from 5000 to 5520")); // 39 sectors
    EXPECT_EQ(ask(QStringLiteral("status cdaudio mode")), QStringLiteral("playing"));
    const std::vector<float> mono = ChannelOf(RenderSeconds(sound, 1.0));
    EXPECT_NEAR(ZeroCrossingFrequency(mono, 44100, 1000, 20000), 880.0, 8.8);
    const auto end = FindSilence(mono, 0.01, 0, 64);
    ASSERT_TRUE(end.has_value());
    EXPECT_NEAR(static_cast<double>(*end), 39 * 588, 100.0);

    ask(QStringLiteral("play cdaudio from 3000"));
    RenderSeconds(sound, 0.4);
    ask(QStringLiteral("stop cdaudio"));
    EXPECT_NEAR(ask(QStringLiteral("status cdaudio position")).toDouble(), 3400.0, 30.0);
    EXPECT_LT(Peak(ChannelOf(RenderSeconds(sound, 0.2))), 0.01);
    ask(QStringLiteral("play cdaudio from 1000"), MciError::BadParameter); // inside the lead-in
    ask(QStringLiteral("play cdaudio from 9000"), MciError::BadParameter); // past the end
}

TEST_F(CdAudioTest, DataOnlyDiscAndMissingDiscAreClearErrors) {
    useDisc({{0.0, 75, false}});
    ask(QStringLiteral("open cdaudio"));
    EXPECT_EQ(ask(QStringLiteral("play cdaudio from 2000"), MciError::NoAudioTracks),
              MciResultText(MciError::NoAudioTracks));
    StopCdAudio(media);

    qputenv("ORVANTE_CD_IMAGE", dir.filePath(QStringLiteral("missing.cue")).toLocal8Bit());
    EXPECT_EQ(ask(QStringLiteral("open cdaudio"), MciError::NoMedia),
              MciResultText(MciError::NoMedia));
    ask(QStringLiteral("status cdaudio current track"), MciError::NotOpen);
    PlayCdTrack(media, QStringLiteral("1")); // does nothing, and nothing breaks
    EXPECT_LT(Peak(ChannelOf(RenderSeconds(sound, 0.2))), 1e-3);
}

// Sheets the disc library accepts although their tracks cannot all be played: each would give
// a track of no or negative length. Such a disc reads as no disc, and nothing plays.
TEST_F(CdAudioTest, ImageWithTracksOutOfOrderOrPastTheEndReadsAsNoDisc) {
    QFile bin(dir.filePath(QStringLiteral("disc.bin")));
    ASSERT_TRUE(bin.open(QIODevice::WriteOnly));
    bin.write(QByteArray(20 * 2352, '\x20'));
    bin.close();
    const char* sheets[] = {
        "TRACK 01 AUDIO\nINDEX 01 00:00:10\nTRACK 02 AUDIO\nINDEX 01 00:00:05\n", // backwards
        "TRACK 01 AUDIO\nINDEX 01 00:00:05\nTRACK 02 AUDIO\nINDEX 01 00:00:05\n", // same place
        "TRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:10:00\n", // past the end
    };
    for (const char* sheet : sheets) {
        const QString cue = dir.filePath(QStringLiteral("disc.cue"));
        QFile file(cue);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("FILE \"disc.bin\" BINARY\n") + sheet);
        file.close();
        qputenv("ORVANTE_CD_IMAGE", cue.toLocal8Bit());
        SCOPED_TRACE(sheet);
        ask(QStringLiteral("open cdaudio"));
        ask(QStringLiteral("status cdaudio number of tracks"), MciError::NoMedia);
        ask(QStringLiteral("status cdaudio length track 2"), MciError::NoMedia);
        ask(QStringLiteral("play cdaudio"), MciError::NoMedia);
        EXPECT_LT(Peak(ChannelOf(RenderSeconds(sound, 0.1))), 1e-3);
        StopCdAudio(media);
    }
    // The same sheet in order plays.
    const QString cue = dir.filePath(QStringLiteral("disc.cue"));
    QFile file(cue);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("FILE \"disc.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
               "TRACK 02 AUDIO\nINDEX 01 00:00:05\n");
    file.close();
    ask(QStringLiteral("open cdaudio"));
    EXPECT_EQ(ask(QStringLiteral("status cdaudio number of tracks")), QStringLiteral("2"));
}

// The disc library's reader of Nero images aborts on this one (a chunk claiming 2 GB); such images
// are not opened at all, whatever their content, and read as no disc.
TEST_F(CdAudioTest, NeroImageIsNotOpened) {
    QByteArray image(1024, '\x11');
    image += QByteArray("CUEX\x7f\xff\xff\xff", 8);
    image += QByteArray("NER5\0\0\0\0\0\0\x04\0", 12); // the chunks start at 1024
    const QString path = dir.filePath(QStringLiteral("disc.nrg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(image);
    file.close();
    qputenv("ORVANTE_CD_IMAGE", path.toLocal8Bit());
    ask(QStringLiteral("open cdaudio"), MciError::NoMedia);
}

} // namespace
} // namespace orvante
