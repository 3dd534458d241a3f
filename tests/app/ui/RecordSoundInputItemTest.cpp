/*
 * Drives the menu item that switches sound-input recording, on a real main window with its
 * playback and recording controllers over a recording MIDI port and a fake media control. Each
 * test hands the controller an input through setSoundInput; the input answers from another thread,
 * so the tests keep the event loop running until the item's enabled state or caption shows the
 * outcome. They cover an input that is missing, found, switched on and off, failing to open and
 * found again.
 */
#include "PanelControls.h"
#include "app/ControlPanel.h"
#include "app/MainWindow.h"
#include "app/RecordingController.h"
#include "look/Artwork.h"
#include "media/SoundInput.h"
#include "playback/ui/PlaybackController.h"
#include "sound/SoundSystem.h"
#include "support/FakeMediaControl.h"
#include "support/FileFlowFakes.h"
#include "support/RecordingMidiPort.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace orvante {
namespace {

// A sound input that answers on a thread of its own, as the real one does.
class ThreadedSoundInput : public SoundInput {
public:
    // Waits for every answer to finish. A std::thread destroyed while joinable ends the program,
    // and a test's local input goes before the fixture's members, so no answer is still running
    // when the controller is destroyed.
    ~ThreadedSoundInput() override {
        for (std::thread& thread : m_threads) {
            thread.join();
        }
    }
    void findDevice(Answer answer) override {
        ++finds;
        // Read on the caller's thread: a later change to devicePresent affects the next lookup,
        // not an answer already under way.
        const bool present = devicePresent;
        m_threads.emplace_back([answer = std::move(answer), present] { answer(present); });
    }
    void setRecorded(bool recorded, Answer answer) override {
        asked.push_back(recorded);
        // The answer is the state reached, not success: switching off gives false whatever opens
        // holds.
        const bool result = recorded ? opens.load() : false;
        m_threads.emplace_back([answer = std::move(answer), result] { answer(result); });
    }

    std::atomic<bool> devicePresent{true};
    std::atomic<bool> opens{true};
    std::atomic<int> finds{0};
    std::vector<bool> asked;

private:
    std::vector<std::thread> m_threads;
};

// Polls for up to 5 s. QTest::qWait runs the event loop between polls, so that answers posted to
// this thread can arrive; the last call to done() still counts a condition met right at the limit.
bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000) {
        QTest::qWait(10);
    }
    return done();
}

class RecordSoundInputItem : public ::testing::Test {
protected:
    QAction& item() { return *window.action(QStringLiteral("mnuRecordInput")); }

    // Declaration order matters: the window is built from art, port and media, and both
    // controllers are built from the window, so they come after it and are destroyed first.
    Artwork art{Artwork::defaultFolder()};
    RecordingMidiPort port{{QStringLiteral("Port A")}};
    FakeMediaControl media;
    MainWindow window{art, port, media};
    PlaybackController playback{test::PanelControls(window.controlPanel()), window.document(),
                                window.midiOut(), media, nullptr};
    testing::ScriptedPrompt prompt;
    RecordingController controller{window, art, playback, &prompt};
};

TEST_F(RecordSoundInputItem, FollowsRecordUncheckedAndOffUntilAnInputIsFound) {
    auto* menu = window.findChild<QMenu*>(QStringLiteral("mnuRecord"));
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> items = menu->actions();
    ASSERT_GE(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Record"));
    EXPECT_EQ(items[1], &item());
    EXPECT_TRUE(item().isCheckable());
    EXPECT_FALSE(item().isChecked());
    // Without a sound system there is nothing to record: disabled, and it says why.
    EXPECT_FALSE(item().isEnabled());
    EXPECT_EQ(item().text(), RecordingController::noInputCaption());

    ThreadedSoundInput input;
    controller.setSoundInput(&input);
    ASSERT_TRUE(waitFor([&] { return item().isEnabled(); }));
    EXPECT_EQ(item().text(), QStringLiteral("Record Sound Input"));
    EXPECT_FALSE(item().isChecked());
}

TEST_F(RecordSoundInputItem, CheckingSwitchesTheInputAndAFailureUnchecksItAndSaysSo) {
    ThreadedSoundInput input;
    controller.setSoundInput(&input);
    ASSERT_TRUE(waitFor([&] { return item().isEnabled(); }));

    item().trigger(); // checks it
    EXPECT_FALSE(item().isEnabled()) << "switchable again before the input answered";
    ASSERT_TRUE(waitFor([&] { return item().isEnabled(); }));
    EXPECT_TRUE(item().isChecked());
    item().trigger(); // unchecks it
    ASSERT_TRUE(waitFor([&] { return item().isEnabled(); }));
    EXPECT_FALSE(item().isChecked());
    EXPECT_EQ(input.asked, (std::vector<bool>{true, false}));

    input.opens = false; // the device went away meanwhile
    item().trigger();
    // The item is disabled both while a request is open and after it fails, so isEnabled() could
    // not tell them apart; the changed caption marks the failure as delivered.
    ASSERT_TRUE(waitFor([&] {
        return input.asked.size() == 3 && item().text() != QStringLiteral("Record Sound Input");
    }));
    EXPECT_FALSE(item().isChecked());
    EXPECT_FALSE(item().isEnabled());
    EXPECT_EQ(item().text(), RecordingController::inputFailedCaption());

    // The menu opening looks again: the input is back.
    input.opens = true;
    // Taken before the menu signal, so that the larger count below shows that a new lookup was
    // made. The signal is emitted directly; no menu has to open.
    const int finds = input.finds;
    emit window.findChild<QMenu*>(QStringLiteral("mnuRecord"))->aboutToShow();
    ASSERT_TRUE(waitFor([&] { return item().isEnabled(); }));
    EXPECT_GT(input.finds, finds);
    EXPECT_EQ(item().text(), QStringLiteral("Record Sound Input"));
}

// The real sound system where there is no sound server or card (the tests' audio driver is
// the library's dummy one): the item is disabled and says why.
TEST_F(RecordSoundInputItem, WithoutAnInputDeviceTheRealSoundSystemLeavesItDisabled) {
    SoundSystemOptions options;
    options.output = SoundSystemOptions::Output::NullClock;
    options.soundFonts = {QStringLiteral("/none.sf2")};
    options.sequencerDevice = QStringLiteral("/nonexistent/snd/seq");
    SoundSystem sound(options);
    ThreadedSoundInput present; // first made enabled, so that the real answer must change it
    controller.setSoundInput(&present);
    ASSERT_TRUE(waitFor([&] { return item().isEnabled(); }));
    controller.setSoundInput(&sound.soundInput());
    ASSERT_TRUE(waitFor([&] { return !item().isEnabled(); }));
    EXPECT_EQ(item().text(), RecordingController::noInputCaption());
    EXPECT_FALSE(sound.isInputCaptureEnabled());
}

} // namespace
} // namespace orvante
