#pragma once

#include "playback/PlayerScore.h"

#include <QtGlobal>
#include <array>
#include <functional>
#include <mutex>
#include <optional>

namespace orvante {

class MidiOut;
class PlayerDisplay;
class ScoreDocument;
class TickClock;

// The score player: the state the Play command prepares and the tick of the player timer Timer1,
// which plays one column per tick through MidiOut.
//
// Timer1 is kept as an interval and an enabled flag, like a window timer, but its ticks are
// scheduled against ideal times: each tick is due exactly one interval after the previous tick's
// due time (not after the moment it actually ran), so lateness never adds up over a playback.
// The messages of a tick carry the tick's ideal time, mapped to the output's engine frames plus a
// fixed look-ahead, so an output with an audio clock sounds them at exactly that time while the
// tick itself runs a little early. A tick that runs later than the look-ahead can absorb moves
// the rest of the playback back by its lateness (the columns keep their lengths).
//
// The ticks run on the clock's thread (PreciseTickClock has one of its own, so that a busy
// window's thread cannot hold the music up); the commands set the player up from the window's
// thread. Every member function may be called from either: the player's state is kept under one
// lock, the tick reads the document through its own copy (PlayerScore) and shows where it is
// through the display, which carries that over to the window's thread.
class ScorePlayer {
public:
    static constexpr int kVelocity = 127;
    static constexpr int kPageColumns = 34;
    static constexpr int kInitialTimerInterval = 1000;
    // A tick later than this (or than the look-ahead, if longer) moves the rest of the playback.
    static constexpr double kMaxCatchUpMs = 100.0;

    ScorePlayer(ScoreDocument& document, MidiOut& midi, PlayerDisplay& display, TickClock& clock);
    ~ScorePlayer();
    ScorePlayer(const ScorePlayer&) = delete;
    ScorePlayer& operator=(const ScorePlayer&) = delete;

    // Look-ahead (ms) between a tick and the sound of its messages on an output with a clock.
    void setLookAheadMs(double ms);
    double lookAheadMs() const;

    // Player state.
    int playPosition() const;
    void setPlayPosition(int column);
    bool stopRequested() const;
    void setStopRequested(bool stop);
    int scrollPage() const;
    void setScrollPage(int page);
    // The note last started on a voice (0 at program start; never reset).
    double lastNote(int voice) const;

    // Timer1. Writing the interval of an enabled timer starts its count afresh from now, as does
    // enabling a disabled one; an interval of 0 never ticks.
    bool timerEnabled() const;
    int timerInterval() const;
    void setTimerInterval(int ms);
    void setTimerEnabled(bool enabled);
    // When the next tick is due (clock ms), if one is.
    std::optional<double> nextTickDueMs() const;

    // One tick of Timer1 (the clock calls it; ideal time = the due time it was armed for). A call
    // for a wake-up that was disarmed or replaced meanwhile does nothing.
    void tick();

    // Whether the output has sounded everything up to the last tick's messages. They are meant
    // for the look-ahead after the tick, so for a moment after a tick they are still to come; on
    // an output without an audio clock they sound at once and this is always true.
    bool lastTickSounded() const;

    // Called whenever a tick turns Timer1 off (end of score, end of selection, stop request), on
    // the thread of the tick, with the player's lock released.
    void setStoppedHandler(std::function<void()> handler);

private:
    // All below with m_lock held.
    void runTick(double idealMs);
    void startCount();
    void schedule();
    void stopTimer();
    std::optional<qint64> frameFor(double idealMs) const;

    PlayerScore m_score;
    MidiOut& m_midi;
    PlayerDisplay& m_display;
    TickClock& m_clock;

    mutable std::mutex m_lock;
    int m_playPosition = 0;
    bool m_stopRequested = false;
    int m_scrollPage = 1;
    std::array<double, 4> m_lastNote{};

    bool m_enabled = false;
    int m_interval = kInitialTimerInterval;
    double m_lastIdealMs = 0.0; // ideal time of the last tick, or of the start of the count
    bool m_scheduled = false;
    bool m_stoppedByTick = false;

    double m_lookAheadMs = 0.0;
    double m_anchorMs = 0.0;
    std::optional<qint64> m_anchorFrame;
    std::optional<qint64> m_lastTickFrame; // the engine frame the last tick's messages are for
    std::function<void()> m_stoppedHandler;
};

} // namespace orvante
