#include "app/RecordingController.h"

#include "app/ControlPanel.h"
#include "app/MainWindow.h"
#include "playback/ui/PlaybackController.h"
#include "recording/ui/RecordWindowLauncher.h"

#include <QAction>
#include <QCheckBox>

namespace orvante {

RecordingController::RecordingController(MainWindow& window, Artwork& art, PlaybackView& view,
                                         ScorePlayer& player, PlaybackCommands& commands,
                                         MediaSources& sources, UserPrompt* prompt)
    : QObject(&window), m_host(view, window.document(), player, commands, sources,
                               [&window] { return window.controlPanel().captions()->isChecked(); }),
      m_launcher(new RecordWindowLauncher(window.media(), m_host, art, &window, prompt)) {
    if (QAction* record = window.action(QStringLiteral("mnuPlayRecord"))) {
        connect(record, &QAction::triggered, m_launcher, [this] { m_launcher->open(); });
    }
}

RecordingController::RecordingController(MainWindow& window, Artwork& art,
                                         PlaybackController& playback, UserPrompt* prompt)
    : RecordingController(window, art, playback, playback.player(), playback.commands(),
                          playback.mediaSources(), prompt) {}

} // namespace orvante
