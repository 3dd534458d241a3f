#pragma once

#include <QObject>

class QLineEdit;
class QScrollBar;
class QWidget;

namespace orvante {

// The CD track number box CDTrack ("1") and its spinner VScroll1 on the control panel. The spinner
// runs from 30 at the top to 1 at the bottom, so its upper arrow raises the number; any change of
// it writes its value into the box. The box can be typed into; it is read when a track plays.
class CdTrackSelector : public QObject {
    Q_OBJECT

public:
    static constexpr int kFirstTrack = 1;
    static constexpr int kLastTrack = 30;

    // Places both controls on the panel.
    explicit CdTrackSelector(QWidget* panel);

    QLineEdit* trackBox() const { return m_cdTrack; }
    QScrollBar* spinner() const { return m_vScroll1; }
    QString trackText() const;
    // The track number the spinner stands at (1..30), and moving it there.
    int spinnerTrack() const;
    void setSpinnerTrack(int track);

private:
    QLineEdit* m_cdTrack;
    QScrollBar* m_vScroll1;
};

} // namespace orvante
