#include "app/RecordingController.h"

#include "app/ControlPanel.h"
#include "app/MainWindow.h"
#include "files/ui/MessageBoxPrompt.h"
#include "playback/ui/PlaybackController.h"
#include "recording/UnfinishedTakes.h"
#include "recording/ui/RecordWindow.h"
#include "recording/ui/RecordWindowLauncher.h"

#include <QAction>
#include <QCheckBox>

namespace orvante {

RecordingController::RecordingController(MainWindow& window, Artwork& art, PlaybackView& view,
                                         ScorePlayer& player, PlaybackCommands& commands,
                                         MediaSources& sources, UserPrompt* prompt)
    : QObject(&window), m_window(window), m_prompt(prompt),
      m_host(view, window.document(), player, commands, sources,
             [&window] { return window.controlPanel().captions()->isChecked(); }),
      m_launcher(new RecordWindowLauncher(window.media(), m_host, art, &window, prompt)) {
    if (QAction* record = window.action(QStringLiteral("mnuPlayRecord"))) {
        connect(record, &QAction::triggered, m_launcher, [this] { m_launcher->open(); });
    }
    connect(m_launcher, &RecordWindowLauncher::loaded, this, &RecordingController::watch);
    window.setShutDownWaitsWhile([this] { return takeRunning(); });
    // Exit saves a recording in progress before the windows go.
    connect(&window, &MainWindow::finishing, this, [this] {
        if (RecordWindow* recordWindow = m_launcher->window()) {
            recordWindow->studio().finishTake();
        }
    });
}

RecordingController::RecordingController(MainWindow& window, Artwork& art,
                                         PlaybackController& playback, UserPrompt* prompt)
    : RecordingController(window, art, playback, playback.player(), playback.commands(),
                          playback.mediaSources(), prompt) {}

bool RecordingController::takeRunning() const {
    RecordWindow* recordWindow = m_launcher->window();
    return recordWindow && recordWindow->studio().takeRunning();
}

void RecordingController::watch(RecordWindow* recordWindow) {
    // Once the recording the closed main window waited for is saved or discarded, its shutdown
    // runs.
    connect(recordWindow, &RecordWindow::studioChanged, this, [this] {
        if (!takeRunning()) {
            m_window.completeShutDown();
        }
    });
    connect(recordWindow, &QObject::destroyed, this, [this] { m_window.completeShutDown(); });
}

void RecordingController::setUnfinishedTakes(UnfinishedTakes* takes) {
    m_takes = takes;
    m_launcher->setUnfinishedTakes(takes);
}

void RecordingController::tellLeftOverTakes() {
    if (!m_takes) {
        return;
    }
    const QStringList left = m_takes->takeLeftOvers();
    if (left.isEmpty()) {
        return;
    }
    const QString text = UnfinishedTakes::notice(left);
    if (m_prompt) {
        m_prompt->tell(text, UserPrompt::Icon::Information);
    } else {
        MessageBoxPrompt(&m_window).tell(text, UserPrompt::Icon::Information);
    }
}

} // namespace orvante
