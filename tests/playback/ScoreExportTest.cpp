#include "playback/ScoreExport.h"

#include "playback/OfflineRender.h"
#include "playback/StandardMidiFile.h"
#include "score/PitchGrid.h"
#include "score/ScoreDocument.h"
#include "support/WavFile.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace orvante {
namespace {

using namespace orvante::test;

constexpr quint32 On(int channel, int note) {
    return static_cast<quint32>(0x90 | channel) | static_cast<quint32>(note) << 8 | 127u << 16;
}
constexpr quint32 Off(int channel, int note) {
    return static_cast<quint32>(0x90 | channel) | static_cast<quint32>(note) << 8;
}
constexpr quint32 Control(int channel, int controller) {
    return static_cast<quint32>(0xB0 | channel) | static_cast<quint32>(controller) << 8;
}

// Heads of one voice: rows from column `from` on (0 leaves the column at rest).
void Place(ScoreDocument& document, int voice, int from, const std::vector<int>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] > 0) {
            document.score().setHeadTop(voice, from + static_cast<int>(i),
                                        PitchGrid::HeadTopOf(rows[i]));
        }
    }
}

// Voices 1 and 3 from column 3 to 12, beats that the player reads in every way it can (a box it
// cannot read keeps the length before it, "0" is a moment), rests and a repeated note; the
// selection ends at column 12, whose notes are silenced as they start.
void ComplicatedScore(ScoreDocument& d) {
    Place(d, 1, 3, {11, 11, 0, 8, 4, 0, 6, 9, 11, 13});
    Place(d, 3, 3, {8, 0, 0, 10, 10, 12, 0, 8, 9, 7});
    const std::map<int, QString> beats{{4, "2"}, {5, "abc"}, {6, "0.5"},
                                       {7, "8"}, {8, "0"},   {9, "6"}};
    for (const auto& [column, text] : beats) {
        d.score().setBeatText(1, column, text);
    }
    d.setVoiceOn(3, true);
    d.Inst(1).setText("0");
    d.Inst(3).setText("40");
    d.Text3().setText("2");
    d.Text4().setText("12");
    d.Text6().setText("200");
}

// The default score with a few notes, to its end; and one that halts at a column of 0 ms.
void PlainScore(ScoreDocument& d) {
    Place(d, 1, 1, {11, 0, 8, 8, 0, 4});
}
void HaltingScore(ScoreDocument& d) {
    Place(d, 1, 1, {11, 9, 8, 7, 6});
    d.score().setBeatText(1, 4, "-0.01");
}

TEST(ScoreExportTest, SoundedColumnsAreWhatThePlayerPlayed) {
    for (const auto& build : {ComplicatedScore, PlainScore, HaltingScore}) {
        ScoreDocument document;
        build(document);
        const ScorePerformance performance = PerformScore(document);
        const SoundedScore& sounded = performance.sounded;
        const PlayedMessages& messages = performance.played.messages;

        // Every tick sends voice 1 (channel 1) a note-off at least, except the one that finds
        // the score ended, which only silences everything: these times are the ticks.
        std::vector<qint64> ticks;
        std::map<std::pair<int, qint64>, int> started; // (channel, time) -> note
        for (const PlayedMessage& m : messages) {
            const int status = static_cast<int>(m.packed & 0xFF);
            const int note = static_cast<int>((m.packed >> 8) & 0x7F);
            if (status == 0x91 && (ticks.empty() || ticks.back() != m.timeMs)) {
                ticks.push_back(m.timeMs);
            }
            if ((status & 0xF0) == 0x90 && (m.packed >> 16) > 0) {
                started[{status & 0x0F, m.timeMs}] = note;
            }
            if (status == 0xB0 && note == 120 && (ticks.empty() || ticks.back() != m.timeMs)) {
                ticks.push_back(m.timeMs);
            }
        }
        // The last tick stops the playback: its notes, if any, are silenced at once.
        ASSERT_FALSE(ticks.empty());
        ASSERT_EQ(sounded.columns.size(), ticks.size() - 1);
        const double tempo = document.Text6().number();
        EXPECT_EQ(sounded.tempoMs, tempo);
        for (std::size_t k = 0; k < sounded.columns.size(); ++k) {
            const SoundedColumn& c = sounded.columns[k];
            SCOPED_TRACE(c.column);
            EXPECT_EQ(c.column, document.selectionFirst() + 1 + static_cast<int>(k));
            // A column lasts base tempo x (beat + 0.01), rounded, each tick's time rounded too.
            EXPECT_NEAR(static_cast<double>(ticks[k + 1] - ticks[k]), tempo * (c.beats + 0.01),
                        1.5);
            for (int v = 1; v <= 4; ++v) {
                const auto it = started.find({v, ticks[k]});
                EXPECT_EQ(c.notes[static_cast<std::size_t>(v - 1)],
                          sounded.voices[static_cast<std::size_t>(v - 1)] && it != started.end()
                              ? it->second
                              : 0)
                    << "voice " << v;
            }
        }
        for (int v = 1; v <= 4; ++v) {
            EXPECT_EQ(sounded.voices[static_cast<std::size_t>(v - 1)], document.voiceOn(v));
        }
    }
}

TEST(ScoreExportTest, PairingDropsStrayNoteOffsAndEndsWhatStillSounds) {
    const PlayedMessages played{
        {0, 0xC1 | 5 << 8}, // a program change stays
        {0, Off(1, 0)},     // a rest's note-off for note 0: nothing sounds
        {0, On(1, 69)},        {10, Off(1, 69)},      {10, On(1, 72)},
        {20, Off(1, 72)},      {20, Off(1, 0)}, // the rest after it
        {30, Off(1, 72)},      {30, On(1, 74)}, // 72 again, released already
        {35, On(1, 74)},       {35, On(2, 60)}, // 74 struck again while it sounds
        {40, Control(1, 120)}, {40, Control(1, 123)}, {40, Control(2, 120)},
        {40, Control(2, 123)}, {50, On(3, 50)}, // still sounding after the last message
    };
    const PlayedMessages expected{
        {0, 0xC1 | 5 << 8}, {0, On(1, 69)},        {10, Off(1, 69)},      {10, On(1, 72)},
        {20, Off(1, 72)},   {30, On(1, 74)},       {35, Off(1, 74)},      {35, On(1, 74)},
        {35, On(2, 60)},    {40, Off(1, 74)},      {40, Control(1, 120)}, {40, Control(1, 123)},
        {40, Off(2, 60)},   {40, Control(2, 120)}, {40, Control(2, 123)}, {50, On(3, 50)},
        {50, Off(3, 50)},
    };
    EXPECT_EQ(PairedNoteMessages(played), expected);
}

// What an exported file's notes do, channel by channel: a note-on for a note that sounds, a
// note-off for one that does not, a note still sounding at an All Sound Off or at the end.
std::vector<std::string> PairingFaults(const PlayedMessages& messages) {
    std::vector<std::string> faults;
    std::set<std::pair<int, int>> sounding;
    for (const PlayedMessage& m : messages) {
        const int kind = static_cast<int>(m.packed & 0xF0);
        const int channel = static_cast<int>(m.packed & 0x0F);
        const int data1 = static_cast<int>((m.packed >> 8) & 0x7F);
        const bool on = kind == 0x90 && (m.packed >> 16) > 0;
        const bool off = kind == 0x80 || (kind == 0x90 && (m.packed >> 16) == 0);
        const std::string at = " at " + std::to_string(m.timeMs);
        if (on && !sounding.insert({channel, data1}).second) {
            faults.push_back("note-on for sounding note " + std::to_string(data1) + at);
        } else if (off && sounding.erase({channel, data1}) == 0) {
            faults.push_back("note-off for silent note " + std::to_string(data1) + at);
        } else if (kind == 0xB0 && data1 == 120) {
            for (const auto& [ch, note] : sounding) {
                if (ch == channel) {
                    faults.push_back("note " + std::to_string(note) + " sounds into All Sound Off" +
                                     at);
                }
            }
        }
    }
    for (const auto& [ch, note] : sounding) {
        faults.push_back("note " + std::to_string(note) + " never ends");
    }
    return faults;
}

TEST(ScoreExportTest, PairedMessagesHaveEveryNoteOnceAndSoundTheSame) {
    ScoreDocument document;
    ComplicatedScore(document);
    const PlayedMessages played = PerformScore(document).played.messages;
    ASSERT_FALSE(PairingFaults(played).empty()); // the player's own messages are not paired
    const PlayedMessages paired = PairedNoteMessages(played);
    EXPECT_EQ(PairingFaults(paired), std::vector<std::string>{});

    // The same notes start at the same times.
    const auto noteOns = [](const PlayedMessages& messages) {
        PlayedMessages ons;
        std::copy_if(messages.begin(), messages.end(), std::back_inserter(ons),
                     [](const PlayedMessage& m) {
                         return (m.packed & 0xF0) == 0x90 && (m.packed >> 16) > 0;
                     });
        return ons;
    };
    EXPECT_EQ(noteOns(paired), noteOns(played));

    // And sound the same, sample for sample.
    QTemporaryDir dir;
    std::vector<std::vector<float>> sound;
    for (const PlayedMessages* messages : {&played, &paired}) {
        OfflineRenderRequest request;
        request.messages = *messages;
        request.fileName = dir.filePath(QStringLiteral("%1.wav").arg(sound.size()));
        const OfflineRenderResult result = RenderToSoundFile(request);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        const auto wav = ReadWav(request.fileName);
        ASSERT_TRUE(wav);
        sound.push_back(wav->samples);
    }
    ASSERT_EQ(sound[0].size(), sound[1].size());
    float largest = 0.0f;
    double level = 0.0;
    for (std::size_t i = 0; i < sound[0].size(); ++i) {
        largest = std::max(largest, std::fabs(sound[0][i] - sound[1][i]));
        level = std::max(level, static_cast<double>(std::fabs(sound[0][i])));
    }
    EXPECT_GT(level, 0.05);
    EXPECT_EQ(largest, 0.0f);
}

} // namespace
} // namespace orvante
