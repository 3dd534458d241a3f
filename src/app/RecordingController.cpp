/*
 * Ties the recording window and the sound input to the main window's menu and to its shutdown.
 * Menu actions open the recording window or switch the input, and the main window puts off its
 * shutdown while a take runs; watch() lets it go on afterwards. Questions to the sound input are
 * answered on another thread, so each answer returns through a shared Relay to this object's
 * thread before it touches the menu item. m_inputBusy spans the time from question to answer and
 * keeps findInput from asking meanwhile.
 */
#include "app/RecordingController.h"

#include "app/ControlPanel.h"
#include "app/MainWindow.h"
#include "files/ui/MessageBoxPrompt.h"
#include "media/SoundInput.h"
#include "playback/ui/PlaybackController.h"
#include "recording/UnfinishedTakes.h"
#include "recording/ui/RecordWindow.h"
#include "recording/ui/RecordWindowLauncher.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPointer>
#include <mutex>

namespace orvante {

namespace {
// The item's plain text. Both captions for a disabled item add their reason to it, as in "Record
// Sound Input (no sound input device)".
const QString InputItem = QStringLiteral("Record Sound Input");
} // namespace

// The sound input answers on a thread of its own, possibly after this object has gone.
struct RecordingController::Relay {
    // Guards target between post() on the input's thread and the destructor, so the object cannot
    // go away while a call is being queued to it.
    std::mutex mutex;
    RecordingController* target = nullptr;

    // Callable from any thread. The work is queued and runs later in the target's thread; once
    // target is null it is dropped. Qt also discards calls still queued for an object that is
    // destroyed.
    void post(std::function<void()> work) {
        const std::lock_guard lock(mutex);
        if (target) {
            QMetaObject::invokeMethod(target, std::move(work), Qt::QueuedConnection);
        }
    }
};

RecordingController::RecordingController(MainWindow& window, Artwork& art, PlaybackView& view,
                                         ScorePlayer& player, PlaybackCommands& commands,
                                         MediaSources& sources, UserPrompt* prompt)
    : QObject(&window), m_window(window), m_prompt(prompt),
      m_host(view, window.document(), player, commands, sources,
             [&window] { return window.controlPanel().captions()->isChecked(); }),
      m_launcher(new RecordWindowLauncher(window.media(), m_host, art, &window, prompt)) {
    // A window without this action simply gets no connection; the same holds for the input item
    // and the Record menu below.
    if (QAction* record = window.action(QStringLiteral("mnuPlayRecord"))) {
        connect(record, &QAction::triggered, m_launcher, [this] { m_launcher->open(); });
    }
    connect(m_launcher, &RecordWindowLauncher::loaded, this, &RecordingController::watch);
    m_relay = std::make_shared<Relay>();
    m_relay->target = this;
    if (QAction* input = window.action(QStringLiteral("mnuRecordInput"))) {
        // No input has been set yet, so the item starts disabled with its reason until findInput
        // gets a positive answer.
        showInput(false, noInputCaption());
        connect(input, &QAction::triggered, this, &RecordingController::switchInput);
    }
    if (auto* menu = window.findChild<QMenu*>(QStringLiteral("mnuRecord"))) {
        connect(menu, &QMenu::aboutToShow, this, &RecordingController::findInput);
    }
    // The window asks this when it is to shut down. While the answer is true the shutdown stays
    // pending, and watch() completes it.
    window.setShutDownWaitsWhile([this] { return takeRunning(); });
    // The recording window outlives the main window.
    connect(&window, &MainWindow::closing, m_launcher,
            &RecordWindowLauncher::releaseFromMainWindow);
    // Exit saves a recording in progress before the windows go.
    connect(&window, &MainWindow::finishing, this, [this] {
        if (RecordWindow* recordWindow = m_launcher->window()) {
            recordWindow->studio().finishTake();
        }
    });
}

RecordingController::~RecordingController() {
    // Waits for a post() under way on the input's thread, then clears target so that later answers
    // find nobody. The Relay itself lives on as long as a pending callback holds a share of it.
    const std::lock_guard lock(m_relay->mutex);
    m_relay->target = nullptr;
}

// The playback controller serves as the view itself and also supplies the player, the commands and
// the media sources, so it must be built first and outlive this object.
RecordingController::RecordingController(MainWindow& window, Artwork& art,
                                         PlaybackController& playback, UserPrompt* prompt)
    : RecordingController(window, art, playback, playback.player(), playback.commands(),
                          playback.mediaSources(), prompt) {}

bool RecordingController::takeRunning() const {
    // There may be no recording window, before the first opening for example; that counts as no
    // take running.
    RecordWindow* recordWindow = m_launcher->window();
    return recordWindow && recordWindow->studio().takeRunning();
}

void RecordingController::watch(RecordWindow* recordWindow) {
    // Once the recording the closed main window waited for is saved or discarded, its shutdown
    // runs.
    connect(recordWindow, &RecordWindow::studioChanged, this, [this] {
        // The signal can also come while no shutdown is pending, so this relies on
        // completeShutDown being harmless to call then.
        if (!takeRunning()) {
            m_window.completeShutDown();
        }
    });
    // A recording window that is destroyed sends no further studioChanged, so its end must release
    // a waiting shutdown too.
    connect(recordWindow, &QObject::destroyed, this, [this] { m_window.completeShutDown(); });
}

void RecordingController::setUnfinishedTakes(UnfinishedTakes* takes) {
    m_takes = takes;
    // The launcher gets the same list, so the takes recorded there and the notice given here work
    // on one record.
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
        // Without a prompt from outside, a message box over the main window does the telling. The
        // temporary lasts only for this statement.
        MessageBoxPrompt(&m_window).tell(text, UserPrompt::Icon::Information);
    }
}

} // namespace orvante

namespace orvante {

QString RecordingController::noInputCaption() {
    return InputItem + QStringLiteral(" (no sound input device)");
}

QString RecordingController::inputFailedCaption() {
    return InputItem + QStringLiteral(" (the sound input did not open)");
}

void RecordingController::setSoundInput(SoundInput* input) {
    m_input = input;
    // Asks for the device at once, so the item need not wait for the menu to open. With a null
    // input findInput returns directly and the item keeps its state.
    findInput();
}

void RecordingController::showInput(bool present, const QString& absentCaption) {
    QAction* item = m_window.action(QStringLiteral("mnuRecordInput"));
    if (!item) {
        return;
    }
    item->setEnabled(present);
    item->setText(present ? InputItem : absentCaption);
    // A disabled item must not keep a check mark: findInput skips a checked item and would never
    // look for the device again.
    if (!present) {
        item->setChecked(false);
    }
}

void RecordingController::findInput() {
    QAction* item = m_window.action(QStringLiteral("mnuRecordInput"));
    // An input being switched, or switched on, is known to be there.
    if (!m_input || m_inputBusy || (item && item->isChecked())) {
        return;
    }
    // Set before the question goes out, so opening the menu again before the answer does not send
    // a second one.
    m_inputBusy = true;
    m_input->findDevice([relay = m_relay](bool present) {
        relay->post([relay, present] {
            // This runs in the object's own thread, the one that clears target, so it can be read
            // here without the mutex.
            if (!relay->target) {
                return;
            }
            RecordingController& self = *relay->target;
            self.m_inputBusy = false;
            self.showInput(present, noInputCaption());
        });
    });
}

// Reached only through the item's triggered signal, so the item exists here. The action may have
// changed its check mark already; the answer below settles the final state.
void RecordingController::switchInput(bool on) {
    if (!m_input) {
        showInput(false, noInputCaption());
        return;
    }
    QAction* item = m_window.action(QStringLiteral("mnuRecordInput"));
    // Until the input has answered, the item cannot be switched again.
    item->setEnabled(false);
    m_inputBusy = true;
    m_input->setRecorded(on, [relay = m_relay, on](bool nowOn) {
        relay->post([relay, on, nowOn] {
            if (!relay->target) {
                return;
            }
            RecordingController& self = *relay->target;
            self.m_inputBusy = false;
            // The input reports the state it really reached. Asked for on with the answer on, the
            // item is enabled and checked; asked for on with the answer off, it is disabled,
            // unchecked and shows the failure. The next opening of the menu then looks for the
            // device again. setChecked does not emit triggered, so no new switch starts.
            if (nowOn == on) {
                self.showInput(true, {});
                self.m_window.action(QStringLiteral("mnuRecordInput"))->setChecked(on);
            } else {
                self.showInput(false, inputFailedCaption());
            }
        });
    });
}

} // namespace orvante
