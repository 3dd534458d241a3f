/*
 * Wires the score player to the window: it builds the display, clock, player, media sources and
 * commands, and answers their view calls from the panel's widgets and the staff editor. What the
 * player shows goes through QueuedPlayerDisplay and comes back to the setters here on the window's
 * thread. A panel widget, the staff editor or the lock function may be missing; the setters then
 * do nothing and the getters give false or an empty text.
 */
#include "playback/ui/PlaybackController.h"

#include "playback/MediaSources.h"
#include "playback/PlaybackCommands.h"
#include "playback/PreciseTickClock.h"
#include "playback/ScorePlayer.h"
#include "playback/ui/CdTrackSelector.h"
#include "playback/ui/PlayingBadge.h"
#include "playback/ui/QueuedPlayerDisplay.h"
#include "staff/ui/StaffEditor.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>

namespace orvante {

// QueuedPlayerDisplay's constructor already calls scrollOn() on this object, so m_panel must be
// initialised before m_display. Members are initialised in the header's order, not in the order of
// this list; moving m_panel down there would break this.
PlaybackController::PlaybackController(const PlaybackPanel& panel, ScoreDocument& document,
                                       MidiOut& midi, MediaControl& media, StaffEditor* staves,
                                       QObject* parent)
    : QObject(parent), m_panel(panel), m_staves(staves), m_badge(new PlayingBadge(panel.panel)),
      m_cdTrack(new CdTrackSelector(panel.panel)),
      m_display(std::make_unique<QueuedPlayerDisplay>(*this)),
      m_clock(std::make_unique<PreciseTickClock>()) {
    if (m_panel.scroll) {
        connect(m_panel.scroll, &QAbstractButton::toggled, this,
                [this](bool on) { m_display->setScrollOn(on); });
    }
    m_player = std::make_unique<ScorePlayer>(document, midi, *m_display, *m_clock);
    m_player->setLookAheadMs(kLookAheadMs);
    m_media = std::make_unique<MediaSources>(media, m_badge);
    m_commands = std::make_unique<PlaybackCommands>(document, midi, *m_player, *this, *m_media);
    m_badge->setTickHandler([this] { m_media->onProgressTimer(); });
}

PlaybackController::~PlaybackController() {
    // The player goes before the clock it is armed on (and waits for a tick that is running),
    // and before the display its ticks show through.
    m_commands.reset();
    // The commands went first because they were built on the player. The other members follow in
    // reverse order of declaration: media sources, clock, display.
    m_player.reset();
}

void PlaybackController::connectActions(QAction* play, QAction* stop, QAction* allSoundOff,
                                        QAction* playNoteC4) {
    // The lambda looks m_commands up when the action fires, not when it is connected. With this as
    // context, Qt drops the connection once the controller is destroyed.
    const auto wire = [this](QAction* action, void (PlaybackCommands::*command)()) {
        if (action) {
            connect(action, &QAction::triggered, this,
                    [this, command] { (m_commands.get()->*command)(); });
        }
    };
    wire(play, &PlaybackCommands::StartPlayback);
    wire(stop, &PlaybackCommands::StopPlayback);
    wire(allSoundOff, &PlaybackCommands::AllSoundOff);
    wire(playNoteC4, &PlaybackCommands::PlayNoteC4);
}

void PlaybackController::setNumLabelRed(int index, bool red) {
    if (m_staves) {
        m_staves->setColumnMark(index, red);
    }
}

void PlaybackController::setNoteCounter(const QString& text) {
    if (m_panel.noteCounter) {
        m_panel.noteCounter->setText(text);
    }
}

// Reads the widget itself, so it belongs to the window's thread; the player's thread asks
// QueuedPlayerDisplay, which keeps an atomic copy.
bool PlaybackController::scrollOn() const {
    return m_panel.scroll && m_panel.scroll->isChecked();
}

void PlaybackController::ScrollStaffRight() {
    if (m_staves) {
        m_staves->ScrollStaffRight();
    }
}

void PlaybackController::lockStaves() {
    if (m_panel.lockStaves) {
        m_panel.lockStaves();
    }
}

bool PlaybackController::cdSelected() const {
    return m_panel.cdOption && m_panel.cdOption->isChecked();
}

QString PlaybackController::fileNameText() const {
    return m_panel.fileNameBox ? m_panel.fileNameBox->text() : QString();
}

QString PlaybackController::openFileName() const {
    const QString text = fileNameText();
    return m_realFileName ? m_realFileName(text) : text;
}

QString PlaybackController::cdTrackText() const {
    return m_cdTrack->trackText();
}

} // namespace orvante
