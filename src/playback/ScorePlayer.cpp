#include "playback/ScorePlayer.h"

#include "midi/MidiOut.h"
#include "midi/MidiPort.h"
#include "playback/ColumnTiming.h"
#include "playback/PlaybackView.h"
#include "playback/TickClock.h"
#include "score/NumberRules.h"
#include "score/ScoreDocument.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orvante {

namespace {

// Sets the time of the messages sent while it lives, and sends the rest at once afterwards.
class MessageTimeScope {
public:
    MessageTimeScope(MidiOut& midi, std::optional<qint64> frame) : m_midi(midi) {
        m_midi.setMessageTime(frame);
    }
    ~MessageTimeScope() { m_midi.setMessageTime(std::nullopt); }
    MessageTimeScope(const MessageTimeScope&) = delete;
    MessageTimeScope& operator=(const MessageTimeScope&) = delete;

private:
    MidiOut& m_midi;
};

} // namespace

ScorePlayer::ScorePlayer(ScoreDocument& document, MidiOut& midi, PlaybackView& view,
                         TickClock& clock)
    : m_document(document), m_midi(midi), m_view(view), m_clock(clock) {
    m_clock.setCallback([this] { tick(); });
}

ScorePlayer::~ScorePlayer() {
    m_clock.disarm();
    m_clock.setCallback({});
}

double ScorePlayer::lastNote(int voice) const {
    if (voice < 1 || voice > 4) {
        return 0.0;
    }
    return m_lastNote[static_cast<std::size_t>(voice - 1)];
}

void ScorePlayer::setTimerInterval(int ms) {
    m_interval = ms;
    if (m_enabled) {
        startCount();
    }
}

void ScorePlayer::setTimerEnabled(bool enabled) {
    if (enabled == m_enabled) {
        return;
    }
    m_enabled = enabled;
    if (enabled) {
        startCount();
    } else {
        m_scheduled = false;
        m_clock.disarm();
    }
}

std::optional<double> ScorePlayer::nextTickDueMs() const {
    if (!m_scheduled) {
        return std::nullopt;
    }
    return m_lastIdealMs + m_interval;
}

void ScorePlayer::startCount() {
    ++m_countGeneration;
    const double now = m_clock.nowMs();
    m_lastIdealMs = now;
    m_anchorMs = now;
    m_anchorFrame = m_midi.currentFrame();
    if (m_anchorFrame && m_interval > 0) {
        // The first tick's messages go to a frame the output can sound them at exactly (the
        // built-in synthesizer works in blocks), so that everything after it is placed relative
        // to it as exactly as the output allows.
        const qint64 grid = std::max(1, m_midi.frameGrid());
        const qint64 first = *frameFor(m_lastIdealMs + m_interval);
        *m_anchorFrame += (grid - ((first % grid) + grid) % grid) % grid;
    }
    schedule();
}

void ScorePlayer::schedule() {
    if (!m_enabled || m_interval <= 0) {
        // A window timer with an interval of 0 does not tick.
        m_scheduled = false;
        m_clock.disarm();
        return;
    }
    m_scheduled = true;
    m_clock.armAt(m_lastIdealMs + m_interval);
}

void ScorePlayer::stopTimer() {
    m_enabled = false;
    m_scheduled = false;
    m_clock.disarm();
    if (m_stoppedHandler) {
        m_stoppedHandler();
    }
}

std::optional<qint64> ScorePlayer::frameFor(double idealMs) const {
    if (!m_anchorFrame) {
        return std::nullopt;
    }
    const double framesPerMs = MidiPort::FrameRate / 1000.0;
    return *m_anchorFrame + std::llround((idealMs - m_anchorMs + m_lookAheadMs) * framesPerMs);
}

void ScorePlayer::tick() {
    const double now = m_clock.nowMs();
    double ideal = m_scheduled ? m_lastIdealMs + m_interval : now;
    m_scheduled = false;
    // Too late for the look-ahead to hide: the rest of the playback moves back by the lateness.
    const double lateness = now - ideal;
    const double lateLimit = std::max(m_lookAheadMs, kMaxCatchUpMs);
    if (lateness > lateLimit) {
        std::fprintf(stderr, "orvante: playback fell behind: a column came %.0f ms late\n",
                     lateness);
        ++m_fellBehind;
        m_anchorMs += lateness;
        if (m_anchorFrame) {
            *m_anchorFrame += std::llround(lateness * (MidiPort::FrameRate / 1000.0));
        }
        ideal = now;
    }
    m_lastIdealMs = ideal;
    const quint64 generation = m_countGeneration;
    runTick(ideal);
    // The next tick is due one interval after this one's ideal time, unless something in the
    // tick started the count afresh.
    if (m_enabled && generation == m_countGeneration) {
        schedule();
    }
}

bool ScorePlayer::lastTickSounded() const {
    const std::optional<qint64> now = m_midi.currentFrame();
    return !m_lastTickFrame || !now || *now >= *m_lastTickFrame;
}

void ScorePlayer::runTick(double idealMs) {
    m_lastTickFrame = frameFor(idealMs);
    // The output has already played the frame the tick's notes were meant for: they sound late.
    // Only a window's thread held up for longer than the look-ahead does this (a busy machine).
    if (const std::optional<qint64> now = m_midi.currentFrame();
        now && m_lastTickFrame && *now > *m_lastTickFrame) {
        std::fprintf(stderr, "orvante: playback fell behind: a column came %.0f ms too late\n",
                     static_cast<double>(*now - *m_lastTickFrame) * 1000.0 / MidiPort::FrameRate);
        ++m_fellBehind;
    }
    MessageTimeScope timing(m_midi, m_lastTickFrame);

    // 1. A stop request ends the playback here.
    if (m_stopRequested) {
        m_midi.AllSoundOff();
        stopTimer();
        return;
    }

    // 3-5. Mark the column, move on to it, show its number.
    MarkPlayingColumn(m_view, m_playPosition);
    ++m_playPosition;
    const int column = m_playPosition;
    m_view.setNoteCounter(QString::number(column));

    // 6. The column's duration is the wait before the next tick.
    const Score& score = m_document.score();
    const bool columnExists = score.hasColumn(column);
    if (columnExists) {
        if (const auto interval =
                columnInterval(m_document.Text6().number(), score.beatText(column))) {
            m_interval = *interval;
        }
    }

    // 7. Past the note count, or an empty (or missing) beat box: the end, nothing sounds.
    if (!columnExists || score.beatText(column).isEmpty()) {
        m_view.setNumLabelRed(column - 1, false);
        m_midi.AllSoundOff();
        stopTimer();
        return;
    }

    // 8. Voices 1..4: the previous note off, then the new note (a rest sends a note off for it).
    for (int v = 1; v <= 4; ++v) {
        if (!m_document.voiceOn(v)) {
            continue;
        }
        double p = score.pitch(v, column);
        if (v == 1) {
            p += m_document.OctUp1().number();
        }
        double& last = m_lastNote[static_cast<std::size_t>(v - 1)];
        m_midi.NoteOff(v, roundToInt(last));
        if (p < 1) {
            m_midi.NoteOff(v, roundToInt(p));
        } else {
            m_midi.NoteOn(v, roundToInt(p), kVelocity);
            last = p;
        }
    }

    // 9. Page scroll every 34 columns.
    if (m_view.scrollOn() && column == kPageColumns * m_scrollPage) {
        ++m_scrollPage;
        m_view.ScrollStaffRight();
    }

    // 10. The selection's last column: its notes were sent above and are silenced at once.
    if (column >= m_document.Text4().number()) {
        m_view.setNumLabelRed(column - 1, false);
        m_midi.AllSoundOff();
        stopTimer();
    }
}

} // namespace orvante
