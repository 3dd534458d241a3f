/*
 * Checks the playback command line from the argument list to the bytes it writes. The first tests
 * call the parser, the format table and the settings step directly. The later ones run whole
 * commands in a temporary folder: a score file is written, RunCommandLine turns it into a MIDI or
 * WAV file, and that file is read back and compared. Expected times are worked out by hand from
 * the first column's delay and the column length, so a change in the player's timing shows up here
 * as well.
 */
#include "playback/PlaybackCommandLine.h"

#include "CommandLineRun.h"
#include "playback/OfflinePlayback.h"
#include "playback/StandardMidiFile.h"
#include "recording/RecordingFormat.h"
#include "score/ScoreDocument.h"
#include "support/SignalAnalysis.h"
#include "support/SmfFile.h"
#include "support/WavFile.h"
#include "support/WavHeaderCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace orvante::test {
namespace {

TEST(PlaybackCommandLineTest, ParsesTheOptionsAndRejectsBadOnes) {
    QString error;
    // The joined form --instruments=0,1,2,3 stands among options whose value is a separate
    // argument; both spellings have to parse in one line.
    auto line = ParsePlaybackCommandLine({"render", "a.sng", "b.wav", "--format", "3", "--tempo",
                                          "200", "--voices", "1,3", "--instruments=0,1,2,3",
                                          "--octaves", "1,2,3,4", "--first", "2", "--last", "9"},
                                         &error);
    ASSERT_TRUE(line) << error.toStdString();
    EXPECT_EQ(line->mode, PlaybackCommandLine::Mode::Render);
    EXPECT_EQ(line->scoreFile, "a.sng");
    EXPECT_EQ(line->outputFile, "b.wav");
    EXPECT_EQ(line->format, 3);
    EXPECT_EQ(line->settings.tempo, "200");
    EXPECT_EQ(line->settings.voices, (std::array<bool, 4>{true, false, true, false}));
    EXPECT_EQ(line->settings.instruments, (std::array<QString, 4>{"0", "1", "2", "3"}));
    EXPECT_EQ(line->settings.octaves, (std::array<QString, 4>{"1", "2", "3", "4"}));
    EXPECT_EQ(line->settings.first, "2");
    EXPECT_EQ(line->settings.last, "9");

    // An all-capitals SNG ending is accepted, while the mixed a.Sng in the list below is refused.
    // The format falls back to 16 when it isn't given, and settings left out stay unset rather
    // than taking a default here.
    line = ParsePlaybackCommandLine({"export-midi", "a.SNG", "b.mid"}, &error);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->format, 16);
    EXPECT_FALSE(line->asPlayed);
    EXPECT_FALSE(line->settings.tempo || line->settings.voices || line->settings.first);

    line = ParsePlaybackCommandLine({"export-midi", "--as-played", "a.sng", "b.mid"}, &error);
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->asPlayed);
    line = ParsePlaybackCommandLine({"export-musicxml", "a.sng", "b.musicxml", "--voices", "1,2"},
                                    &error);
    ASSERT_TRUE(line) << error.toStdString();
    EXPECT_EQ(line->mode, PlaybackCommandLine::Mode::ExportMusicXml);
    EXPECT_EQ(line->settings.voices, (std::array<bool, 4>{true, true, false, false}));

    // The rows cover the file count and ending, the format range 1 to 16, lists that need exactly
    // four entries, unknown or repeated options, a missing value, and options that belong to
    // another mode: --format goes with render, --as-played with export-midi.
    const QStringList bad[] = {
        {"render", "a.sng"},
        {"render", "a.sng", "b.wav", "c"},
        {"render", "a.txt", "b.wav"},
        {"render", "a.Sng", "b.wav"},
        {"render", "a.sng", "b.wav", "--format", "0"},
        {"render", "a.sng", "b.wav", "--format", "17"},
        {"render", "a.sng", "b.wav", "--format", "4x"},
        {"export-midi", "a.sng", "b.mid", "--format", "16"},
        {"render", "a.sng", "b.wav", "--voices", "5"},
        {"render", "a.sng", "b.wav", "--voices", "1,,2"},
        {"render", "a.sng", "b.wav", "--instruments", "1,2,3"},
        {"render", "a.sng", "b.wav", "--octaves", "1,2,3,4,5"},
        {"render", "a.sng", "b.wav", "--speed", "2"},
        {"render", "a.sng", "b.wav", "--tempo"},
        {"render", "a.sng", "b.wav", "--tempo", "1", "--tempo", "2"},
        {"render", "a.sng", "b.wav", "--as-played"},
        {"export-musicxml", "a.sng", "b.musicxml", "--as-played"},
        {"export-musicxml", "a.sng", "b.musicxml", "--format", "3"},
        {"export-midi", "a.sng", "b.mid", "--as-played", "--as-played"},
    };
    for (const QStringList& arguments : bad) {
        // Clearing first ties the message checked below to this call; otherwise text left by the
        // previous row would satisfy it.
        error.clear();
        EXPECT_FALSE(ParsePlaybackCommandLine(arguments, &error))
            << arguments.join(' ').toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(PlaybackCommandLineTest, FormatNumbersFollowTheRecordingList) {
    struct Case {
        int n, rate, bits, channels;
    };
    // Formats run in groups of four per sample rate: 8-bit mono, 8-bit stereo, 16-bit mono, 16-bit
    // stereo. Number 15 is 14 counted from zero, 3 x 4 + 2, hence the fourth rate and its third
    // layout: 44100 Hz, 16 bits, mono.
    const Case cases[] = {{1, 8000, 8, 1},   {2, 8000, 8, 2},  {4, 8000, 16, 2},
                          {8, 11025, 16, 2}, {9, 22050, 8, 1}, {15, 44100, 16, 1},
                          {16, 44100, 16, 2}};
    for (const Case& k : cases) {
        const auto f = RecordingFormatNumber(k.n);
        EXPECT_EQ(f.samplesPerSecond, k.rate) << k.n;
        EXPECT_EQ(f.bitsPerSample, k.bits) << k.n;
        EXPECT_EQ(f.channels, k.channels) << k.n;
    }
}

TEST(PlaybackCommandLineTest, SettingsGoThroughTheBoxChecks) {
    ScoreDocument document;
    PlaybackSettings settings;
    // Out-of-range or unreadable values are replaced, not refused: 900 becomes 125, instruments
    // 200 and x become 130, -3 becomes 0, octaves 0 and 9 become 1 and 6, and the first column
    // "abc" becomes 0.
    settings.tempo = "900";
    settings.instruments = std::array<QString, 4>{"7", "200", "x", "-3"};
    settings.octaves = std::array<QString, 4>{"5", "0", "9", "2"};
    settings.voices = std::array<bool, 4>{false, true, false, true};
    settings.first = "abc";
    settings.last = "12";
    const QStringList notes = ApplyPlaybackSettings(document, settings);
    EXPECT_EQ(document.Text6().text(), "125");
    EXPECT_EQ(document.Inst(1).text(), "7");
    EXPECT_EQ(document.Inst(2).text(), "130");
    EXPECT_EQ(document.Inst(3).text(), "130");
    EXPECT_EQ(document.Inst(4).text(), "0");
    EXPECT_EQ(document.Oct(1).text(), "78");
    EXPECT_EQ(document.OctSet(2).text(), "1");
    EXPECT_EQ(document.OctSet(3).text(), "6");
    EXPECT_FALSE(document.voiceOn(1));
    EXPECT_TRUE(document.voiceOn(4));
    EXPECT_EQ(document.Text3().text(), "0");
    EXPECT_EQ(document.Text4().text(), "12");
    // Seven is the number of values replaced: the tempo, instruments 2 to 4, octaves 2 and 3, and
    // the first column. Accepted values such as 7 and 12 add nothing.
    EXPECT_EQ(notes.size(), 7);
}

// Reads a MIDI file the command line wrote.
Smf ReadSmfFile(const QString& fileName) {
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    return ReadSmf(file.readAll());
}

TEST(PlaybackCommandLineTest, ExportMidiAsPlayedWritesEveryMessageAtItsIdealMillisecond) {
    QTemporaryDir dir;
    // Voice 1 rows 11 and 8 (pitches 69, 72), then a rest; beat 1 in column 2.
    const QString score = WriteScoreFile(
        dir, "tune.sng", {"11,4,-3,4,-3,4,-3,4,", "8,1,-3,1,-3,1,-3,1,", "0,4,0,4,0,4,0,4,"});
    const QString out = dir.filePath("tune.mid");
    ASSERT_EQ(RunCommandLine({"export-midi", score, out, "--instruments", "0,1,2,3", "--tempo",
                              "100", "--as-played"}),
              0);
    const Smf smf = ReadSmfFile(out);
    EXPECT_EQ(smf.type, 0);
    EXPECT_EQ(smf.tracks, 1);
    // 500 ticks per quarter note and the tempo event's 0x07A120 = 500000 microseconds per quarter
    // make one tick exactly one millisecond, so the ticks below compare directly with times in ms.
    EXPECT_EQ(smf.division, 500);
    ASSERT_GE(smf.events.size(), 2u);
    EXPECT_EQ(smf.events[0].tick, 0);
    EXPECT_EQ(smf.events[0].bytes, (std::vector<int>{0xFF, 0x51, 0x07, 0xA1, 0x20}));
    EXPECT_EQ(smf.events.back().bytes, (std::vector<int>{0xFF, 0x2F}));

    // Program changes at the Play command, then one tick per column: 100 ms after Play,
    // column 1 lasts 100 x 4.01 = 401, column 2 100 x 1.01 = 101, column 3 401.
    std::vector<SmfEvent> expected{
        {0, {0xB1, 0, 0}},    {0, {0xC1, 0}},         {0, {0xB2, 0, 0}}, {0, {0xC2, 1}},
        {0, {0xB3, 0, 0}},    {0, {0xC3, 2}},         {0, {0xB4, 0, 0}}, {0, {0xC4, 3}},
        {100, {0x91, 0, 0}},  {100, {0x91, 69, 127}}, // column 1
        {501, {0x91, 69, 0}}, {501, {0x91, 72, 127}}, // column 2
        {602, {0x91, 72, 0}}, {602, {0x91, 0, 0}},    // column 3 rests
    };
    // Loading sets the selection to 0 .. 7 (six lines + 1) and lengthens the score to 34 still:
    // columns 4..7 rest, and the tick for column 7 ends with the final silence.
    qint64 t = 602 + 401;
    // These four columns start at 1003, 1404, 1805 and 2206 ms. In the as-played stream a rest
    // still repeats the note-off for 72, the last pitch sounded, and sends note 0 with velocity 0.
    for (int c = 4; c <= 7; ++c) {
        expected.push_back({t, {0x91, 72, 0}});
        expected.push_back({t, {0x91, 0, 0}});
        // t stays at 2206 after column 7, since the silencing messages share that column's tick.
        if (c < 7) {
            t += 401;
        }
    }
    // Controllers 120 (all sound off) and 123 (all notes off) on 16 channels make 32 messages,
    // whether or not a voice used the channel.
    for (int ch = 0; ch < 16; ++ch) {
        expected.push_back({t, {0xB0 + ch, 120, 0}});
        expected.push_back({t, {0xB0 + ch, 123, 0}});
    }
    // The two extra events are the tempo at the front and the end of track at the back, which is
    // why the loop compares entry i with event i + 1.
    ASSERT_EQ(smf.events.size(), expected.size() + 2);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(smf.events[i + 1].tick, expected[i].tick) << i;
        EXPECT_EQ(smf.events[i + 1].bytes, expected[i].bytes) << i;
    }
    EXPECT_EQ(smf.events.back().tick, t);

    // Without --as-played each note has its one note-off, and nothing else changes.
    const QString paired = dir.filePath("paired.mid");
    ASSERT_EQ(RunCommandLine(
                  {"export-midi", score, paired, "--instruments", "0,1,2,3", "--tempo", "100"}),
              0);
    const Smf clean = ReadSmfFile(paired);
    // The first eight entries are the bank and program messages of channels 1 to 4, the same in
    // both files. What drops out after them are the zero-velocity messages that end no sounding
    // note.
    std::vector<SmfEvent> expectedClean(expected.begin(), expected.begin() + 8);
    expectedClean.insert(expectedClean.end(), {{100, {0x91, 69, 127}},
                                               {501, {0x91, 69, 0}},
                                               {501, {0x91, 72, 127}},
                                               {602, {0x91, 72, 0}}});
    expectedClean.insert(expectedClean.end(), expected.end() - 32, expected.end());
    ASSERT_EQ(clean.events.size(), expectedClean.size() + 2);
    for (std::size_t i = 0; i < expectedClean.size(); ++i) {
        EXPECT_EQ(clean.events[i + 1].tick, expectedClean[i].tick) << i;
        EXPECT_EQ(clean.events[i + 1].bytes, expectedClean[i].bytes) << i;
    }
}

// Row 100 of voice 1 lies far below the staff (pitch -20): the column rests in the exported file
// and in the render, between the two ordinary notes 72 and 69.
TEST(PlaybackCommandLineTest, RowFarBelowTheStaffRestsInTheMidiFileAndInTheRender) {
    QTemporaryDir dir;
    const QString score = WriteScoreFile(
        dir, "deep.sng", {"8,4,0,4,0,4,0,4,", "100,4,0,4,0,4,0,4,", "11,4,0,4,0,4,0,4,"});

    const QString mid = dir.filePath("deep.mid");
    ASSERT_EQ(RunCommandLine({"export-midi", score, mid, "--last", "4"}), 0);
    std::vector<SmfEvent> voice1;
    for (const SmfEvent& e : ReadSmfFile(mid).events) {
        // Meta events may carry bytes of 0x80 and above, such as the 0xA1 in the tempo, so they
        // stay out of the data-byte check.
        if (e.bytes[0] == 0xFF) {
            continue;
        }
        for (std::size_t k = 1; k < e.bytes.size(); ++k) {
            // MIDI data bytes have seven bits. Pitch -20 cut to a byte would be 0xEC, which a
            // reader takes for a status byte.
            EXPECT_LT(e.bytes[k], 0x80) << "event at tick " << e.tick;
        }
        // A note-off is sent here as 0x91 with velocity 0, so this one status gathers both the
        // starts and the ends of voice 1's notes.
        if (e.bytes[0] == 0x91) {
            voice1.push_back(e);
        }
    }
    // Columns start 150, 752, 1354 and 1956 ms after Play; column 4 rests (row 0) and ends.
    const std::vector<SmfEvent> expected{
        {150, {0x91, 72, 127}},
        {752, {0x91, 72, 0}},
        {1354, {0x91, 69, 127}},
        {1956, {0x91, 69, 0}},
    };
    ASSERT_EQ(voice1.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(voice1[i].tick, expected[i].tick) << i;
        EXPECT_EQ(voice1[i].bytes, expected[i].bytes) << i;
    }

    const QString out = dir.filePath("deep.wav");
    ASSERT_EQ(RunCommandLine({"render", score, out, "--instruments", "80,0,0,0", "--last", "4"}),
              0);
    const auto wav = ReadWav(out);
    ASSERT_TRUE(wav);
    const std::vector<float> mono = ChannelOf(wav->samples);
    const double rate = 44100.0;
    const auto at = [rate](double ms) { return static_cast<std::size_t>(ms * rate / 1000.0); };
    const double noteLevel = Rms(mono, at(300), at(700));
    ASSERT_GT(noteLevel, 0.01);
    // The rest, once the first note has died away, up to just before the third column.
    EXPECT_LT(Rms(mono, at(752 + 250), at(1354 - 10)), 0.05 * noteLevel);
    // From 100 ms into the third column, 8192 frames last about 186 ms and end near 1640 ms,
    // before the column is over at 1956. A semitone is about 6 percent, so a 1.5 percent tolerance
    // can't confuse neighbouring notes.
    const auto pitch = EstimatePitch(mono, rate, at(1354 + 100), 8192);
    ASSERT_TRUE(pitch);
    EXPECT_NEAR(*pitch / 440.0, 1.0, 0.015) << *pitch << " Hz";
}

TEST(PlaybackCommandLineTest, BadInputFailsAndLeavesNoOutputBehind) {
    QTemporaryDir dir;
    const QString score = WriteScoreFile(dir, "a.sng", {"11,4,-3,4,-3,4,-3,4,"});
    const QString existing = dir.filePath("keep.mid");
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // Exit code 1 means the arguments were accepted but the work failed; 2 means the arguments
    // themselves were refused. With the score missing, the existing output must survive.
    EXPECT_EQ(RunCommandLine({"export-midi", dir.filePath("missing.sng"), existing}), 1);
    EXPECT_EQ(RunCommandLine({"render", score, dir.filePath("no/such/folder/x.wav")}), 1);
    EXPECT_EQ(RunCommandLine({"render", score, dir.path()}), 1);
    EXPECT_EQ(RunCommandLine({"export-midi", score, dir.filePath("x.mid"), "--format", "2"}), 2);
    EXPECT_EQ(RunCommandLine({"render", dir.filePath("a.txt"), dir.filePath("x.wav")}), 2);
    QFile kept(existing);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "old");
    // Hidden files are listed too, so a leftover temporary file under a dot name would also fail
    // this.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"a.sng", "keep.mid"}));
}

TEST(PlaybackCommandLineTest, RenderedScoreHasItsPitchesAtTheirOnsetTimes) {
    QTemporaryDir dir;
    // Notes with rests between them, so each onset rises out of quiet: rows 11, 8, 4, 16 of
    // voice 1 at octave 4 are MIDI notes 69, 72, 76, 64.
    const int rows[] = {11, 8, 4, 16};
    QStringList columns;
    for (const int r : rows) {
        columns << QStringLiteral("%1,4,-3,4,-3,4,-3,4,").arg(r) << "0,4,0,4,0,4,0,4,";
    }
    const QString score = WriteScoreFile(dir, "notes.sng", columns);
    const QString out = dir.filePath("notes.wav");
    // A square-wave lead: a clean pitch and a quick attack.
    ASSERT_EQ(RunCommandLine({"render", score, out, "--instruments", "80,0,0,0", "--last", "8"}),
              0);
    const auto wav = ReadWav(out);
    ASSERT_TRUE(wav);
    // Index 15 is format number 16, the one used when --format is absent.
    ExpectWavHeaderOf(*wav, RecordingFormats()[15]); // 44.1 kHz, 16 bits, stereo
    const std::vector<float> mono = ChannelOf(wav->samples);
    const double rate = 44100.0;
    // Column c starts 150 + (c - 1) x 602 ms after Play; the notes are in columns 1, 3, 5, 7.
    const int notes[] = {69, 72, 76, 64};
    for (int k = 0; k < 4; ++k) {
        // The expected onsets are 150, 1354, 2558 and 3762 ms. Searching from 40 ms earlier
        // catches a note that starts too soon, and by then the previous note has had about 560 ms
        // to fade.
        const double expectedMs = 150.0 + 2.0 * k * 602.0;
        const auto from = static_cast<std::size_t>((expectedMs - 40.0) * rate / 1000.0);
        const auto onset = FindOnset(mono, 0.005, from, 32);
        ASSERT_TRUE(onset) << k;
        const double onsetMs = static_cast<double>(*onset) * 1000.0 / rate;
        // The synthesizer starts a note on the 64-frame block holding its time (1.45 ms).
        EXPECT_NEAR(onsetMs, expectedMs, 3.0) << "note " << k;
        // Equal temperament from 440 Hz at note 69: note 72 is three semitones up, 440 x 2^(3/12),
        // about 523 Hz.
        const double hz = 440.0 * std::pow(2.0, (notes[k] - 69) / 12.0);
        const auto pitch = EstimatePitch(mono, rate, *onset + 4410, 8192);
        ASSERT_TRUE(pitch) << k;
        EXPECT_NEAR(*pitch / hz, 1.0, 0.015) << "note " << k << ": " << *pitch << " Hz";
    }
    // The final silence comes at the tick for column 8 (150 + 7 x 602 ms); the file ends at most
    // a second later.
    const double endMs = static_cast<double>(wav->frames()) * 1000.0 / rate;
    const double silenceMs = 150.0 + 7.0 * 602.0;
    EXPECT_GE(endMs, silenceMs);
    EXPECT_LE(endMs, silenceMs + 1000.0 + 200.0);
    const auto at = [rate](double ms) { return static_cast<std::size_t>(ms * rate / 1000.0); };
    const double noteLevel = Rms(mono, at(200), at(700));
    EXPECT_LT(Rms(mono, at(silenceMs + 300), at(silenceMs + 400)), 0.1 * noteLevel);
    EXPECT_GT(noteLevel, 0.01);

    // Format 1: 8,000 Hz 8-bit mono, the same notes.
    const QString small = dir.filePath("small.wav");
    ASSERT_EQ(
        RunCommandLine({"render", score, small, "--format", "1", "--instruments", "80,0,0,0"}), 0);
    const auto wav8 = ReadWav(small);
    ASSERT_TRUE(wav8);
    EXPECT_EQ(wav8->samplesPerSecond, 8000);
    EXPECT_EQ(wav8->channels, 1);
    EXPECT_EQ(wav8->bitsPerSample, 8);
    const auto onset8 = FindOnset(wav8->samples, 0.01, 0, 8);
    ASSERT_TRUE(onset8);
    // At 8000 Hz eight frames make a millisecond, hence the division. The pitch is then read 800
    // frames, again 100 ms, after the onset, over 2048 frames or 256 ms, still inside the first
    // column.
    EXPECT_NEAR(static_cast<double>(*onset8) / 8.0, 150.0, 8.0);
    const auto pitch8 = EstimatePitch(wav8->samples, 8000.0, *onset8 + 800, 2048);
    ASSERT_TRUE(pitch8);
    EXPECT_NEAR(*pitch8 / 440.0, 1.0, 0.02);
}

} // namespace
} // namespace orvante::test
