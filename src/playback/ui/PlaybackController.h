#pragma once

#include "playback/PlaybackView.h"

#include <QObject>
#include <functional>
#include <memory>

class QAbstractButton;
class QAction;
class QLabel;
class QLineEdit;
class QWidget;

namespace orvante {

class CdTrackSelector;
class MediaControl;
class MediaSources;
class MidiOut;
class PlaybackCommands;
class PlayingBadge;
class PreciseTickClock;
class QueuedPlayerDisplay;
class ScoreDocument;
class ScorePlayer;
class StaffEditor;

// The controls of the control panel the player reads and writes.
struct PlaybackPanel {
    QWidget* panel = nullptr;            // Picture6: the badge and the CD controls go on it
    QLabel* noteCounter = nullptr;       // Label2
    QAbstractButton* scroll = nullptr;   // ScrollX
    QAbstractButton* cdOption = nullptr; // OptCD ("CD Trk")
    QLineEdit* fileNameBox = nullptr;    // Text5
    std::function<void()> lockStaves;    // the Lock handler, then Lock selected
};

// The player in the main window: the score player on its precise clock, the play commands for
// the Play menu and toolbar buttons 2 and 3, the "Playing" badge with Timer2 and the CD track box
// with its spinner on the control panel. The staves (number labels, page scroll) come from the
// staff editor when there is one. The player ticks on its clock's own thread; what it shows
// reaches the window through a QueuedPlayerDisplay.
class PlaybackController : public QObject, public PlaybackView {
    Q_OBJECT

public:
    // Look-ahead of the player's messages on the built-in synthesizer: a tick may come this late
    // (a busy machine) and its notes still sound on time.
    static constexpr double kLookAheadMs = 100.0;

    PlaybackController(const PlaybackPanel& panel, ScoreDocument& document, MidiOut& midi,
                       MediaControl& media, StaffEditor* staves, QObject* parent = nullptr);
    ~PlaybackController() override;

    // The Play menu's items (toolbar buttons 2 and 3 trigger Play and Stop); null ones are
    // skipped.
    void connectActions(QAction* play, QAction* stop, QAction* allSoundOff, QAction* playNoteC4);

    PlaybackCommands& commands() { return *m_commands; }
    ScorePlayer& player() { return *m_player; }
    // The clock the player ticks on (its own thread).
    PreciseTickClock& tickClock() { return *m_clock; }
    MediaSources& mediaSources() { return *m_media; }
    PlayingBadge* badge() const { return m_badge; }
    CdTrackSelector* cdTrack() const { return m_cdTrack; }
    // The file on disk that the file-name box names (the box shows names upper-cased; file names
    // here are case-sensitive). Without it the box's text is used as it stands.
    void setRealFileName(std::function<QString(const QString&)> realFileName) {
        m_realFileName = std::move(realFileName);
    }

    // PlaybackView
    void setNumLabelRed(int index, bool red) override;
    void setNoteCounter(const QString& text) override;
    bool scrollOn() const override;
    void ScrollStaffRight() override;
    void lockStaves() override;
    bool cdSelected() const override;
    QString fileNameText() const override;
    QString openFileName() const override;
    QString cdTrackText() const override;

private:
    PlaybackPanel m_panel;
    StaffEditor* m_staves;
    PlayingBadge* m_badge;
    CdTrackSelector* m_cdTrack;
    std::function<QString(const QString&)> m_realFileName;
    std::unique_ptr<QueuedPlayerDisplay> m_display;
    std::unique_ptr<PreciseTickClock> m_clock;
    std::unique_ptr<ScorePlayer> m_player;
    std::unique_ptr<MediaSources> m_media;
    std::unique_ptr<PlaybackCommands> m_commands;
};

} // namespace orvante
