/*
 * Pins down the list of recording formats, the capture command text built from a format, and the
 * default recording name derived from the file box. Expected values are written out as literals
 * and compared exactly, so a changed caption, number or word order fails here. The position of a
 * format matters as much as its content, because callers pick formats by index; the command test
 * relies on the order that the list test establishes.
 */
#include "recording/RecordingFormat.h"

#include "recording/RecordingFileName.h"
#include "support/FileFlowFakes.h"

#include <gtest/gtest.h>

namespace orvante {
namespace {

TEST(RecordingFormat, SixteenFormatsInListOrderWithTheirNumbers) {
    struct Row {
        const char* caption;
        int rate, bits, channels, alignment, bytesPerSecond;
    };
    // The rate changes slowest, then the bits, then the channels, so an index is 4 x rate step + 2
    // for 16 bit + 1 for stereo. The second rate in 16-bit stereo is 4 + 2 + 1 = 7, the default
    // format checked below.
    const Row rows[] = {
        {"8.000kHz, 8bit Mono, 7k/sec", 8000, 8, 1, 1, 8000},
        {"8.000kHz, 8bit Stereo, 15k/sec", 8000, 8, 2, 2, 16000},
        {"8.000kHz, 16bit Mono, 15k/sec", 8000, 16, 1, 2, 16000},
        {"8.000kHz, 16bit Stereo, 31k/sec", 8000, 16, 2, 4, 32000},
        {"11.025kHz, 8bit Mono, 10k/sec", 11025, 8, 1, 1, 11025},
        {"11.025kHz, 8bit Stereo, 21k/sec", 11025, 8, 2, 2, 22050},
        {"11.025kHz, 16bit Mono, 21k/sec", 11025, 16, 1, 2, 22050},
        {"11.025kHz, 16bit Stereo, 43k/sec", 11025, 16, 2, 4, 44100},
        {"22.050Hz, 8bit Mono, 21k/sec", 22050, 8, 1, 1, 22050},
        {"22.050Hz, 8bit Stereo, 43k/sec", 22050, 8, 2, 2, 44100},
        {"22.050Hz, 16bit Mono, 43k/sec", 22050, 16, 1, 2, 44100},
        {"22.050Hz, 16bit Stereo, 86k/sec", 22050, 16, 2, 4, 88200},
        {"44.100Hz, 8bit Mono, 43k/sec", 44100, 8, 1, 1, 44100},
        {"44.100Hz, 8bit Stereo, 86k/sec", 44100, 8, 2, 2, 88200},
        {"44.100Hz, 16bit Mono, 86k/sec", 44100, 16, 1, 2, 88200},
        {"44.100Hz, 16bit Stereo, 172k/sec", 44100, 16, 2, 4, 176400},
    };
    const auto& formats = RecordingFormats();
    // Stops the test on a different count, since the loop runs over the formats and would
    // otherwise read past the end of the rows.
    ASSERT_EQ(formats.size(), std::size(rows));
    for (std::size_t i = 0; i < formats.size(); ++i) {
        SCOPED_TRACE(rows[i].caption);
        const RecordingFormat& f = formats[i];
        EXPECT_EQ(f.caption, QString::fromLatin1(rows[i].caption));
        EXPECT_EQ(f.samplesPerSecond, rows[i].rate);
        EXPECT_EQ(f.bitsPerSample, rows[i].bits);
        EXPECT_EQ(f.channels, rows[i].channels);
        // One sample for every channel, in bytes: 16 bits in stereo make 2 x 2 = 4.
        EXPECT_EQ(f.blockAlignment(), rows[i].alignment);
        // The rate times the alignment: 11025 x 4 = 44100, which the caption shows as 43 because
        // 44100 / 1024 is 43.07.
        EXPECT_EQ(f.bytesPerSecond(), rows[i].bytesPerSecond);
        // The "k/sec" figure is the bytes per second over 1024, cut to a whole number.
        EXPECT_TRUE(f.caption.endsWith(QStringLiteral(", %1k/sec").arg(f.bytesPerSecond() / 1024)));
        // Compares addresses: the lookup has to return the list's own element, not a copy, and no
        // two formats may share a caption.
        EXPECT_EQ(FindRecordingFormat(f.caption), &f);
    }
    EXPECT_EQ(RecordingFormatCaptions().size(), 16);
    EXPECT_EQ(formats[kDefaultFormatIndex].caption,
              QStringLiteral("11.025kHz, 16bit Stereo, 43k/sec"));
    // Text that matches no caption gives null, not the default format, so callers have to check
    // the result.
    EXPECT_EQ(FindRecordingFormat(QStringLiteral("44.1kHz")), nullptr);
}

TEST(RecordingFormat, FormatCommandsOfFormats8And16ReadExactly) {
    // Formats are numbered from 1 in the test's name and from 0 in the list, so format 8 is index
    // 7.
    EXPECT_EQ(CaptureFormatCommand(RecordingFormats()[7]),
              QStringLiteral("set capture samplespersec 11025 channels 2 bitspersample 16 "
                             "alignment 4 bytespersec 44100"));
    EXPECT_EQ(CaptureFormatCommand(RecordingFormats()[15]),
              QStringLiteral("set capture samplespersec 44100 channels 2 bitspersample 16 "
                             "alignment 4 bytespersec 176400"));
    EXPECT_EQ(CaptureFormatCommand(RecordingFormats()[0]),
              QStringLiteral("set capture samplespersec 8000 channels 1 bitspersample 8 "
                             "alignment 1 bytespersec 8000"));
}

// The trimmed text loses its last three characters, whatever they are, and gains "WAV"; with fewer
// than four characters the fixed name in the given folder is used instead. In "ab.c" the dot goes
// too, leaving "a" and so "aWAV". Text already ending in ".wav" or ".WAV" gives no name.
TEST(RecordingFileName, DefaultNameFromTheMainWindowsFileBox) {
    struct Case {
        const char* text5;
        std::optional<const char*> expected; // nullopt: the WAV warning
    };
    const Case cases[] = {
        {"/songs/TUNE.SNG", "/songs/TUNE.WAV"},
        {"  /songs/tune.sng  ", "/songs/tune.WAV"}, // trimmed first
        {"", "/work/dir/ORVANTE.WAV"},
        {"   ", "/work/dir/ORVANTE.WAV"},
        {"a.b", "/work/dir/ORVANTE.WAV"}, // three characters
        {"ab.c", "aWAV"},                 // four: the last three give way
        {"/sounds/A.WAV", std::nullopt},
        {"/sounds/a.wav  ", std::nullopt},
        {"/sounds/a.Wav", "/sounds/a.WAV"}, // only ".wav" and ".WAV" warn
        {"/midi/song.mid", "/midi/song.WAV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text5);
        const auto name =
            DefaultRecordingName(QString::fromLatin1(c.text5), QStringLiteral("/work/dir"));
        if (c.expected) {
            // Ends the test before the next line reads an empty optional.
            ASSERT_TRUE(name.has_value());
            EXPECT_EQ(*name, QString::fromLatin1(*c.expected));
        } else {
            EXPECT_FALSE(name.has_value());
        }
    }
    // The root folder gives no doubled slash.
    EXPECT_EQ(DefaultRecordingName(QString(), QStringLiteral("/")), QStringLiteral("/ORVANTE.WAV"));
}

} // namespace
} // namespace orvante
