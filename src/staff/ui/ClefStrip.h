#pragma once

#include <QWidget>

namespace orvante {

// The clef strip Picture7(k) at the left of a staff: a pale treble clef behind the eleven letter
// labels Label4 that name the rows of the natural notes.
class ClefStrip : public QWidget {
    Q_OBJECT

public:
    ClefStrip(int voice, QWidget* container);

    int voice() const { return m_voice; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_voice;
};

} // namespace orvante
