/*
 * Opens the recording window from a real main window and clicks through it, with a recording MIDI
 * port and a fake media control in place of devices. The tests follow three links: the menu item
 * and the toolbar button lead to one shared window, its tips obey the main panel's captions box,
 * and its Start/Stop label drives the playback controller's own player, as seen in the player's
 * flags and the media commands.
 */
#include "app/RecordingController.h"

#include "PanelControls.h"
#include "app/ControlPanel.h"
#include "app/MainWindow.h"
#include "look/Artwork.h"
#include "look/PictureButton.h"
#include "look/PictureImage.h"
#include "playback/ScorePlayer.h"
#include "playback/ui/PlaybackController.h"
#include "recording/ui/RecordWindow.h"
#include "recording/ui/RecordWindowLauncher.h"
#include "support/FakeMediaControl.h"
#include "support/FileFlowFakes.h"
#include "support/MouseEvents.h"
#include "support/RecordingMidiPort.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace orvante {
namespace {

// The main window with its player, and the recording studio wired into it.
class RecordingControllerTest : public ::testing::Test {
protected:
    // Runs after all members are built. The name has to be in the box before a test opens the
    // recording window, whose default take name comes from it: /songs/piece.sng gives
    // /songs/piece.WAV.
    RecordingControllerTest() {
        window.controlPanel().fileNameBox()->setText(QStringLiteral("/songs/piece.sng"));
        window.show();
    }

    Artwork art{Artwork::defaultFolder()};
    RecordingMidiPort port{{QStringLiteral("Port A")}};
    FakeMediaControl media;
    MainWindow window{art, port, media};
    PlaybackController playback{test::PanelControls(window.controlPanel()), window.document(),
                                window.midiOut(), media, nullptr};
    // Refers into playback, so it must be declared after it.
    ScorePlayer& player = playback.player();
    testing::ScriptedPrompt prompt;
    RecordingController controller{window, art, playback, &prompt};
};

TEST_F(RecordingControllerTest, RecordMenuAndToolbarButton6OpenOneWindowBesideTheMainWindow) {
    window.action(QStringLiteral("mnuPlayRecord"))->trigger();
    RecordWindow* record = controller.launcher().window();
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->isVisible());
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(record->findChild<QLineEdit*>(QStringLiteral("txtFile"))->text(),
              QStringLiteral("/songs/piece.WAV"));

    PictureImage* button6 = window.controlPanel().toolbar().icon(6);
    ASSERT_NE(button6, nullptr);
    test::press(button6);
    test::release(button6);
    EXPECT_EQ(controller.launcher().window(), record);
    EXPECT_EQ(window.findChildren<RecordWindow*>().size(), 1);
    delete record;
}

TEST_F(RecordingControllerTest, TipsFollowTheMainWindowsCaptionsSwitch) {
    RecordWindow* record = controller.launcher().open();
    QWidget* tipStrip = record->findChild<QWidget*>(QStringLiteral("LBack"));
    QWidget* closeLabel = record->findChild<QWidget*>(QStringLiteral("Label2"));
    ASSERT_TRUE(tipStrip && closeLabel);

    // Both settings are made after the window has opened, and a fresh mouse move follows each, so
    // a value read only at opening would fail one of the two checks.
    window.controlPanel().captions()->setChecked(false);
    test::move(closeLabel);
    EXPECT_FALSE(tipStrip->isVisible());
    window.controlPanel().captions()->setChecked(true);
    test::move(closeLabel);
    EXPECT_TRUE(tipStrip->isVisible());
    delete record;
}

TEST_F(RecordingControllerTest, ScoreRecordingStartsThePlayerAndStopsIt) {
    RecordWindow* record = controller.launcher().open();
    QWidget* label1 = record->findChild<QWidget*>(QStringLiteral("Label1"));
    test::press(label1);
    test::release(label1);
    EXPECT_TRUE(player.timerEnabled());
    EXPECT_FALSE(player.stopRequested());
    EXPECT_EQ(media.commands.filter(QStringLiteral("record capture overwrite into ")).size(), 1);
    test::press(label1);
    test::release(label1);
    // The second click only has to request the stop; whether the timer has already ended is left
    // unchecked.
    EXPECT_TRUE(player.stopRequested());
    delete record;
}

} // namespace
} // namespace orvante
