#pragma once

#include "midi/MidiErrorSink.h"

#include <QWidget>

class QLabel;
class QTimer;

namespace orvante {

// The message panel of the control panel (Picture10 with its label Label11): shows a text for
// five seconds. A new message replaces the text but does not restart a countdown that is
// already running; the hide timer Timer5 hides the panel and stops at its tick. The MIDI output
// reports its failures here.
class MessagePanel : public QWidget, public MidiErrorSink {
    Q_OBJECT
public:
    static constexpr int kShowMilliseconds = 5000;

    explicit MessagePanel(QWidget* parent = nullptr);

    void showMessage(const QString& text);
    QString text() const;

    // From any thread (the score player sends from its own): shown on the window's thread.
    void showMidiErrorText(const QString& text) override;

    QLabel* label() const { return m_label; }
    QTimer* hideTimer() const { return m_timer; }

private:
    void hideTick();

    QLabel* m_label;
    QTimer* m_timer;
};

} // namespace orvante
