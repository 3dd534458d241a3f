#include "app/MainWindow.h"
#include "app/ProgramWindow.h"
#include "look/Artwork.h"
#include "media/MediaControl.h"
#include "media/MediaPlayer.h"
#include "playback/ScorePlayer.h"
#include "score/PitchGrid.h"
#include "score/ScoreDocument.h"
#include "sound/SoundSystem.h"
#include "support/FileFlowFakes.h"
#include "support/SignalAnalysis.h"
#include "support/WavFile.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <vector>

namespace orvante {
namespace {

// Columns of 75 ms (base tempo 150, beat 0.49); voice 1 plays a square-wave lead, which speaks at
// once, on every sixth column, so each note has died away before the next one starts.
constexpr int kColumns = 60;
constexpr int kEvery = 6;
constexpr double kColumnMs = 75.0;
constexpr int kSquareLead = 80;
constexpr int kRate = 44100;

// Where each note starts: the first sample above `threshold` after at least `quiet` samples at
// or below it.
std::vector<std::size_t> Onsets(const std::vector<float>& mono, float threshold,
                                std::size_t quiet) {
    std::vector<std::size_t> found;
    std::size_t lastLoud = 0;
    bool anyLoud = false;
    for (std::size_t i = 0; i < mono.size(); ++i) {
        if (std::fabs(mono[i]) <= threshold)
            continue;
        if (!anyLoud || i - lastLoud > quiet)
            found.push_back(i);
        lastLoud = i;
        anyLoud = true;
    }
    return found;
}

// The whole program over a real sound system whose engine runs in real time on the null clock,
// with the capture device recording everything it plays.
class PlayerThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        SoundSystemOptions options;
        options.output = SoundSystemOptions::Output::NullClock;
        options.soundFonts = {QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2")};
        options.sequencerDevice = QStringLiteral("/nonexistent/seq");
        m_sound = std::make_unique<SoundSystem>(options);
        m_program = std::make_unique<ProgramWindow>(m_art, m_sound->midiPort(),
                                                    m_sound->mediaControl(), &m_prompt);
        m_program->load();
        ScoreDocument& document = m_program->window().document();
        Score& score = document.score();
        score.AddColumns(kColumns - score.NoteCount());
        for (int c = 1; c <= kColumns; ++c) {
            score.setBeatText(1, c, QStringLiteral("0.49"));
            if (c % kEvery == 1)
                score.setHeadTop(1, c, PitchGrid::HeadTopOf(5 + (c / kEvery) % 5));
        }
        document.Inst(1).setText(QString::number(kSquareLead));
        document.Text4().setText(QString::number(kColumns));
    }
    void TearDown() override {
        if (m_program)
            m_program->window().close();
    }

    // Plays the score from the Play menu with the window's thread held up for `blockMs` from
    // `blockAtMs` after Play, and returns what the program played (mono).
    std::vector<float> playWithTheWindowHeldUp(int blockAtMs, int blockMs) {
        MediaControl& media = m_sound->mediaControl();
        const QString take = m_dir.filePath(QStringLiteral("take.wav"));
        media.MciCommand(QStringLiteral("open new type waveaudio alias capture"));
        media.MciCommand(
            QStringLiteral("set capture samplespersec 44100 bitspersample 16 channels 2"));
        media.MciCommand(QStringLiteral("record capture"));
        QTimer::singleShot(blockAtMs,
                           [blockMs] { QThread::msleep(static_cast<unsigned>(blockMs)); });
        m_program->window().action(QStringLiteral("mnuPlayScore"))->trigger();
        ScorePlayer& player = m_program->playback().player();
        const bool ended = QTest::qWaitFor([&] { return !player.timerEnabled(); }, 20000);
        QTest::qWait(300); // the last note's release
        media.MciCommand(QStringLiteral("stop capture"));
        const MciResult saved =
            media.MciCommand(QStringLiteral("save capture ") + QuoteMediaName(take));
        media.MciCommand(QStringLiteral("close capture"));
        if (!ended || saved != MciError::Ok)
            return {};
        const auto wav = test::ReadWav(take);
        return wav && wav->samplesPerSecond == kRate ? test::ChannelOf(wav->samples)
                                                     : std::vector<float>{};
    }

    QTemporaryDir m_dir;
    Artwork m_art{Artwork::defaultFolder()};
    orvante::testing::ScriptedPrompt m_prompt;
    std::unique_ptr<SoundSystem> m_sound;
    std::unique_ptr<ProgramWindow> m_program;
};

// The player ticks on a thread of its own: the window's thread held up for half a second in the
// middle of a playback (five times the look-ahead) moves no note. Every onset lies within 1.5 ms
// (the synthesizer's 64-frame block) of its ideal time counted from the first. A machine too
// loaded to keep even the player's own thread within the look-ahead gets three tries.
TEST_F(PlayerThreadTest, TheWindowsThreadHeldUpForHalfASecondMovesNoNote) {
    std::vector<int> notes;
    for (int c = 1; c <= kColumns; c += kEvery)
        notes.push_back(c);
    constexpr int kTries = 3;
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        SCOPED_TRACE(attempt);
        // Held up from the second note's column on, over the next seven columns.
        const std::vector<float> mono = playWithTheWindowHeldUp(600, 500);
        ASSERT_FALSE(mono.empty()) << "the playback did not end, or nothing was recorded";
        const double peak = test::Peak(mono);
        ASSERT_GT(peak, 0.05) << "nothing was played";
        const std::vector<std::size_t> found =
            Onsets(mono, static_cast<float>(0.1 * peak), static_cast<std::size_t>(0.2 * kRate));
        ASSERT_EQ(found.size(), notes.size());
        double worst = 0.0;
        for (std::size_t k = 1; k < found.size(); ++k) {
            const double atMs = static_cast<double>(found[k] - found[0]) * 1000.0 / kRate;
            worst = std::max(worst, std::fabs(atMs - (notes[k] - notes[0]) * kColumnMs));
        }
        std::cout << "[ figures  ] worst onset error " << worst << " ms with the window's thread "
                  << "held up for 500 ms (try " << attempt << ")\n";
        if (worst <= 1.5)
            return;
    }
    ADD_FAILURE() << "a note moved in each of " << kTries << " tries";
}

} // namespace
} // namespace orvante
