#pragma once

#include "playback/MediaSources.h"

#include <QLabel>
#include <QTimer>
#include <functional>

namespace orvante {

// The "Playing" badge LablPlay of the control panel and the WAV progress timer Timer2: a red
// label with white bold text, sized to its text and hidden until a WAV file plays. Timer2 ticks
// every 500 ms while enabled and runs the tick handler (MediaSources::onProgressTimer).
class PlayingBadge : public QLabel, public WaveBadge {
    Q_OBJECT

public:
    explicit PlayingBadge(QWidget* parent = nullptr);

    void setTickHandler(std::function<void()> handler) { m_tickHandler = std::move(handler); }
    QTimer& timer2() { return m_timer2; }

    void setBadgeVisible(bool visible) override;
    void setBadgeText(const QString& text) override;
    void setProgressTimerEnabled(bool enabled) override;

private:
    QTimer m_timer2;
    std::function<void()> m_tickHandler;
};

} // namespace orvante
