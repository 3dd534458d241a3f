#include "playback/ScorePlayer.h"

#include "midi/MidiOut.h"
#include "midi/MidiPort.h"
#include "playback/ColumnTiming.h"
#include "playback/PlayerDisplay.h"
#include "playback/TickClock.h"
#include "score/NumberRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orvante {

ScorePlayer::ScorePlayer(ScoreDocument& document, MidiOut& midi, PlayerDisplay& display,
                         TickClock& clock)
    : m_score(document), m_midi(midi), m_display(display), m_clock(clock) {
    m_clock.setCallback([this] { tick(); });
}

ScorePlayer::~ScorePlayer() {
    m_clock.disarm();
    // Returns once a tick that is running has ended: none comes after it.
    m_clock.setCallback({});
}

void ScorePlayer::setLookAheadMs(double ms) {
    const std::lock_guard lock(m_lock);
    m_lookAheadMs = ms;
}

double ScorePlayer::lookAheadMs() const {
    const std::lock_guard lock(m_lock);
    return m_lookAheadMs;
}

int ScorePlayer::playPosition() const {
    const std::lock_guard lock(m_lock);
    return m_playPosition;
}

void ScorePlayer::setPlayPosition(int column) {
    const std::lock_guard lock(m_lock);
    m_playPosition = column;
}

bool ScorePlayer::stopRequested() const {
    const std::lock_guard lock(m_lock);
    return m_stopRequested;
}

void ScorePlayer::setStopRequested(bool stop) {
    const std::lock_guard lock(m_lock);
    m_stopRequested = stop;
}

int ScorePlayer::scrollPage() const {
    const std::lock_guard lock(m_lock);
    return m_scrollPage;
}

void ScorePlayer::setScrollPage(int page) {
    const std::lock_guard lock(m_lock);
    m_scrollPage = page;
}

double ScorePlayer::lastNote(int voice) const {
    if (voice < 1 || voice > 4) {
        return 0.0;
    }
    const std::lock_guard lock(m_lock);
    return m_lastNote[static_cast<std::size_t>(voice - 1)];
}

bool ScorePlayer::timerEnabled() const {
    const std::lock_guard lock(m_lock);
    return m_enabled;
}

int ScorePlayer::timerInterval() const {
    const std::lock_guard lock(m_lock);
    return m_interval;
}

void ScorePlayer::setTimerInterval(int ms) {
    const std::lock_guard lock(m_lock);
    m_interval = ms;
    if (m_enabled) {
        startCount();
    }
}

void ScorePlayer::setTimerEnabled(bool enabled) {
    const std::lock_guard lock(m_lock);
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
    const std::lock_guard lock(m_lock);
    if (!m_scheduled) {
        return std::nullopt;
    }
    return m_lastIdealMs + m_interval;
}

void ScorePlayer::setStoppedHandler(std::function<void()> handler) {
    const std::lock_guard lock(m_lock);
    m_stoppedHandler = std::move(handler);
}

void ScorePlayer::startCount() {
    m_display.discardPending();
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
    m_stoppedByTick = true;
}

std::optional<qint64> ScorePlayer::frameFor(double idealMs) const {
    if (!m_anchorFrame) {
        return std::nullopt;
    }
    const double framesPerMs = MidiPort::FrameRate / 1000.0;
    return *m_anchorFrame + std::llround((idealMs - m_anchorMs + m_lookAheadMs) * framesPerMs);
}

void ScorePlayer::tick() {
    std::function<void()> stopped;
    {
        const std::lock_guard lock(m_lock);
        // The wake-up was disarmed (the timer was turned off) or replaced (the count started
        // afresh) between the clock's decision to call and this call: it is not this tick's.
        if (!m_scheduled || m_clock.isArmed()) {
            return;
        }
        m_scheduled = false;
        const double now = m_clock.nowMs();
        double ideal = m_lastIdealMs + m_interval;
        // Too late for the look-ahead to hide: the rest of the playback moves back by the
        // lateness.
        const double lateness = now - ideal;
        const double lateLimit = std::max(m_lookAheadMs, kMaxCatchUpMs);
        if (lateness > lateLimit) {
            std::fprintf(stderr, "orvante: playback fell behind: a column came %.0f ms late\n",
                         lateness);
            m_anchorMs += lateness;
            if (m_anchorFrame) {
                *m_anchorFrame += std::llround(lateness * (MidiPort::FrameRate / 1000.0));
            }
            ideal = now;
        }
        m_lastIdealMs = ideal;
        m_stoppedByTick = false;
        runTick(ideal);
        // The next tick is due one interval after this one's ideal time.
        if (m_enabled) {
            schedule();
        }
        if (m_stoppedByTick) {
            stopped = m_stoppedHandler;
        }
    }
    if (stopped) {
        stopped();
    }
}

bool ScorePlayer::lastTickSounded() const {
    const std::lock_guard lock(m_lock);
    const std::optional<qint64> now = m_midi.currentFrame();
    return !m_lastTickFrame || !now || *now >= *m_lastTickFrame;
}

void ScorePlayer::runTick(double idealMs) {
    const std::optional<qint64> at = frameFor(idealMs);
    m_lastTickFrame = at;
    // The output has already played the frame the tick's notes were meant for: they sound late.
    // Only a tick held up for longer than the look-ahead does this (a very busy machine).
    if (const std::optional<qint64> now = m_midi.currentFrame(); now && at && *now > *at) {
        std::fprintf(stderr, "orvante: playback fell behind: a column came %.0f ms too late\n",
                     static_cast<double>(*now - *at) * 1000.0 / MidiPort::FrameRate);
    }

    // 1. A stop request ends the playback here.
    if (m_stopRequested) {
        m_midi.AllSoundOff(at);
        stopTimer();
        return;
    }

    // 3-5. Mark the column, move on to it, show its number.
    MarkPlayingColumn(m_display, m_playPosition);
    ++m_playPosition;
    const int column = m_playPosition;
    m_display.setNoteCounter(QString::number(column));

    // 6. The column's duration is the wait before the next tick.
    const PlayerScore::Column played = m_score.column(column);
    if (played.exists) {
        if (const auto interval = columnInterval(played.baseTempo, played.beatText)) {
            m_interval = *interval;
        }
    }

    // 7. Past the note count, or an empty (or missing) beat box: the end, nothing sounds.
    if (!played.exists || played.beatText.isEmpty()) {
        m_display.setNumLabelRed(column - 1, false);
        m_midi.AllSoundOff(at);
        stopTimer();
        return;
    }

    // 8. Voices 1..4: the previous note off, then the new note (a rest sends a note off for it).
    for (int v = 1; v <= 4; ++v) {
        const auto i = static_cast<std::size_t>(v - 1);
        if (!played.voiceOn[i]) {
            continue;
        }
        double p = played.pitch[i];
        if (v == 1) {
            p += played.octaveUp1;
        }
        double& last = m_lastNote[i];
        m_midi.NoteOff(v, roundToInt(last), at);
        if (p < 1) {
            m_midi.NoteOff(v, roundToInt(p), at);
        } else {
            m_midi.NoteOn(v, roundToInt(p), kVelocity, at);
            last = p;
        }
    }

    // 9. Page scroll every 34 columns.
    if (m_display.scrollOn() && column == kPageColumns * m_scrollPage) {
        ++m_scrollPage;
        m_display.ScrollStaffRight();
    }

    // 10. The selection's last column: its notes were sent above and are silenced at once.
    if (column >= played.selectionLast) {
        m_display.setNumLabelRed(column - 1, false);
        m_midi.AllSoundOff(at);
        stopTimer();
    }
}

} // namespace orvante
