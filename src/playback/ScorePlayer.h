#pragma once

#include <QtGlobal>
#include <array>
#include <functional>
#include <optional>

namespace orvante {

class MidiOut;
class PlaybackView;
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
class ScorePlayer {
public:
    static constexpr int kVelocity = 127;
    static constexpr int kPageColumns = 34;
    static constexpr int kInitialTimerInterval = 1000;
    // A tick later than this (or than the look-ahead, if longer) moves the rest of the playback.
    static constexpr double kMaxCatchUpMs = 100.0;

    ScorePlayer(ScoreDocument& document, MidiOut& midi, PlaybackView& view, TickClock& clock);
    ~ScorePlayer();
    ScorePlayer(const ScorePlayer&) = delete;
    ScorePlayer& operator=(const ScorePlayer&) = delete;

    // Look-ahead (ms) between a tick and the sound of its messages on an output with a clock.
    void setLookAheadMs(double ms) { m_lookAheadMs = ms; }
    double lookAheadMs() const { return m_lookAheadMs; }

    // Player state.
    int playPosition() const { return m_playPosition; }
    void setPlayPosition(int column) { m_playPosition = column; }
    bool stopRequested() const { return m_stopRequested; }
    void setStopRequested(bool stop) { m_stopRequested = stop; }
    int scrollPage() const { return m_scrollPage; }
    void setScrollPage(int page) { m_scrollPage = page; }
    // The note last started on a voice (0 at program start; never reset).
    double lastNote(int voice) const;

    // Timer1. Writing the interval of an enabled timer starts its count afresh from now, as does
    // enabling a disabled one; an interval of 0 never ticks.
    bool timerEnabled() const { return m_enabled; }
    int timerInterval() const { return m_interval; }
    void setTimerInterval(int ms);
    void setTimerEnabled(bool enabled);
    // When the next tick is due (clock ms), if one is.
    std::optional<double> nextTickDueMs() const;

    // One tick of Timer1 (the clock calls it; ideal time = the due time it was armed for).
    void tick();

    // Whether the output has sounded everything up to the last tick's messages. They are meant
    // for the look-ahead after the tick, so for a moment after a tick they are still to come; on
    // an output without an audio clock they sound at once and this is always true.
    bool lastTickSounded() const;

    // How many ticks since the start came too late for the look-ahead (each says so in the log):
    // their notes sounded late.
    int fellBehind() const { return m_fellBehind; }

    // Called whenever a tick turns Timer1 off (end of score, end of selection, stop request).
    void setStoppedHandler(std::function<void()> handler) { m_stoppedHandler = std::move(handler); }

private:
    void runTick(double idealMs);
    void startCount();
    void schedule();
    void stopTimer();
    std::optional<qint64> frameFor(double idealMs) const;

    ScoreDocument& m_document;
    MidiOut& m_midi;
    PlaybackView& m_view;
    TickClock& m_clock;

    int m_playPosition = 0;
    bool m_stopRequested = false;
    int m_scrollPage = 1;
    std::array<double, 4> m_lastNote{};

    bool m_enabled = false;
    int m_interval = kInitialTimerInterval;
    double m_lastIdealMs = 0.0; // ideal time of the last tick, or of the start of the count
    bool m_scheduled = false;
    quint64 m_countGeneration = 0;

    double m_lookAheadMs = 0.0;
    double m_anchorMs = 0.0;
    std::optional<qint64> m_anchorFrame;
    std::optional<qint64> m_lastTickFrame; // the engine frame the last tick's messages are for
    int m_fellBehind = 0;
    std::function<void()> m_stoppedHandler;
};

} // namespace orvante
