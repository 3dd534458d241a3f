/*
 * Runs the real recording window, with its widgets and timers, on fakes for media, host and
 * messages. Tests open it through the launcher, find controls by object name, send them mouse and
 * key events, and read the outcome from texts, visibility and the fakes' logs. Saving comes from
 * the window's own running timer, so tests that finish a take wait for it instead of stepping it.
 * Closing only queues the window's deletion, so tests that close it flush the deferred deletes
 * before they check that it is gone.
 */
#include "recording/ui/RecordWindow.h"

#include "look/Artwork.h"
#include "recording/RecordingFormat.h"
#include "recording/ui/RecordWindowLauncher.h"
#include "support/FakeMediaControl.h"
#include "support/FakeRecordingHost.h"
#include "support/FileFlowFakes.h"
#include "support/ShapedWindowPixels.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace orvante {
namespace {

using testing::FakeRecordingHost;
using testing::ScriptedPrompt;

class RecordWindowTest : public ::testing::Test {
protected:
    RecordWindowTest() {
        // The window derives its default file name from this while opening, so a test that wants
        // another name has to change it before open().
        host.text5 = QStringLiteral("/songs/TUNE.SNG");
        mainWindow.resize(400, 300);
        mainWindow.show();
    }
    // A window left open by a test is deleted here, while the fakes, the artwork and the main
    // window still exist. The launcher is asked for it afresh, because a test may have closed the
    // window it got from open().
    ~RecordWindowTest() override {
        if (launcher.window()) {
            delete launcher.window();
        }
    }

    RecordWindow& open() {
        RecordWindow* window = launcher.open();
        EXPECT_NE(window, nullptr);
        return *window;
    }
    // Object names are the contract between the window and these tests: a control that is renamed
    // or changes its type is not found, and the failure gives the name.
    template <typename T = QWidget> T* child(RecordWindow& window, const char* name) {
        auto* found = window.findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // A move of the pointer over a control, as the window system sends it without a button.
    static void hover(QWidget* widget, QPoint at = {2, 2}) {
        // Qt does not hand a move without a pressed button to a widget that has no mouse tracking,
        // so the hover tests also need tracking to be on for the controls they visit.
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }

    QWidget mainWindow;
    FakeMediaControl media;
    FakeRecordingHost host;
    ScriptedPrompt prompt;
    Artwork art{Artwork::defaultFolder()};
    // Declared last, so it is destroyed ahead of the objects it was given.
    RecordWindowLauncher launcher{media, host, art, &mainWindow, &prompt};
};

TEST_F(RecordWindowTest, OpensFramelessOnTopBesideAUsableMainWindowWithItsDefaults) {
    RecordWindow& window = open();
    EXPECT_EQ(window.objectName(), QStringLiteral("Record"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Recording Studio"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window.windowModality(), Qt::NonModal);
    EXPECT_TRUE(mainWindow.isEnabled());
    EXPECT_EQ(window.size(), QSize(226, 137));

    EXPECT_EQ(child<QLineEdit>(window, "txtFile")->text(), QStringLiteral("/songs/TUNE.WAV"));
    auto* formats = child<QComboBox>(window, "cbxFormat");
    // Asserted and not just expected, because the loop below indexes the captions up to 15.
    ASSERT_EQ(formats->count(), 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(formats->itemText(i), RecordingFormatCaptions()[i]);
    }
    EXPECT_EQ(formats->currentText(), QStringLiteral("11.025kHz, 16bit Stereo, 43k/sec"));
    EXPECT_EQ(child<QLabel>(window, "Label1")->text(), QStringLiteral("Start Recording"));
    EXPECT_EQ(child<QLabel>(window, "Label2")->text(), QStringLiteral("X"));
    EXPECT_EQ(child<QPushButton>(window, "cmdStart")->text(), QStringLiteral("Start Recording"));
    EXPECT_EQ(child<QPushButton>(window, "Command1")->text(), QStringLiteral("go"));
    EXPECT_FALSE(child(window, "lblStatus")->isVisible());
    EXPECT_FALSE(child(window, "LBack")->isVisible());
    EXPECT_FALSE(child(window, "Text1")->isVisible());
    EXPECT_FALSE(child<QTimer>(window, "tmrRecord")->isActive());
    // The watch ticks every 10 ms once a recording runs, while Timer2 gives a tip five seconds.
    EXPECT_EQ(child<QTimer>(window, "tmrRecord")->interval(), 10);
    EXPECT_EQ(child<QTimer>(window, "Timer2")->interval(), 5000);
    EXPECT_TRUE(prompt.told.isEmpty());

    // Opening again shows the same window; after closing, a fresh one with fresh defaults.
    child<QComboBox>(window, "cbxFormat")->setCurrentIndex(2);
    EXPECT_EQ(&open(), &window);
    QPointer<RecordWindow> first(&window);
    window.close();
    // close() leaves the deletion to the event loop, which is not running here, so the pending
    // deletes are carried out by hand. Without this the QPointer would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    host.text5.clear();
    RecordWindow& second = open();
    EXPECT_EQ(child<QComboBox>(second, "cbxFormat")->currentIndex(), kDefaultFormatIndex);
    EXPECT_EQ(child<QLineEdit>(second, "txtFile")->text(),
              QDir::currentPath() + QStringLiteral("/ORVANTE.WAV"));
}

TEST_F(RecordWindowTest, WavNameWarnsOnOpeningAndKeepsTheFirstName) {
    host.text5 = QStringLiteral("/sounds/A.WAV");
    RecordWindow& window = open();
    EXPECT_EQ(prompt.told,
              QStringList{QStringLiteral("Can't record a WAV file while playing a WAV file")});
    // The box keeps the name the studio starts with, in the home folder, since the refused name
    // yields no default. The warning does not keep the window from opening.
    EXPECT_EQ(child<QLineEdit>(window, "txtFile")->text(),
              QDir::homePath() + QStringLiteral("/Test.wav"));
    EXPECT_TRUE(window.isVisible());
}

TEST_F(RecordWindowTest, WindowIsCutToItsPictureWhereItIsWhite) {
    RecordWindow& window = open();
    const QRegion mask = window.mask();
    ASSERT_FALSE(mask.isEmpty());
    const QImage& picture = window.shapePicture();
    ASSERT_EQ(picture.size(), window.size());
    // The rounded corners of the picture are white and cut away; its middle stays.
    EXPECT_EQ(picture.pixel(0, 0) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(window.width() - 1, window.height() - 1)));
    EXPECT_TRUE(mask.contains(QPoint(window.width() / 2, window.height() / 2)));
    // The controls lie inside the shape.
    for (const char* name : {"rec", "BtClose", "BtnInfo", "txtFile", "cbxFormat", "Picture1"}) {
        // Only the centre is tested, so a control's corners may reach past the edge of the shape.
        EXPECT_TRUE(mask.contains(child(window, name)->geometry().center())) << name;
    }
}

// Outside its shape the window paints nothing (the desktop shows there also where the window system
// takes the shape for clicks alone, as on Wayland); inside it the picture and controls are opaque.
TEST_F(RecordWindowTest, PaintsNothingOutsideItsShape) {
    RecordWindow& window = open();
    const QImage painted = test::PaintedWindow(window);
    ASSERT_FALSE(painted.isNull());
    const test::ShapeFit fit = test::FitToShape(painted, window.mask());
    // Guards the next check: with no area cut away, zero painted pixels outside would prove
    // nothing.
    ASSERT_GT(fit.outside, 100) << "the picture has no white to cut";
    EXPECT_EQ(fit.paintedOutside, 0) << "of " << fit.outside;
    EXPECT_EQ(fit.seeThroughInside, 0);
}

TEST_F(RecordWindowTest, PressingAndReleasingTheLabelsLeavesThemInPlace) {
    RecordWindow& window = open();
    for (const char* name : {"Label1", "Label2", "Image2"}) {
        SCOPED_TRACE(name);
        QWidget* label = child(window, name);
        const QRect home = label->geometry();
        for (int i = 0; i < 4; ++i) {
            // The right button presses a label without clicking it; a left click on Label2 would
            // close the window in mid-loop. Four rounds would show a shift that is not fully taken
            // back, as the label would creep further each time.
            QTest::mousePress(label, Qt::RightButton, {}, QPoint(3, 3));
            EXPECT_EQ(label->geometry(), home.translated(1, 1));
            QTest::mouseRelease(label, Qt::RightButton, {}, QPoint(3, 3));
            EXPECT_EQ(label->geometry(), home);
        }
    }
    EXPECT_TRUE(window.isVisible()); // right-button releases are no clicks
    EXPECT_TRUE(media.commands.isEmpty());
}

TEST_F(RecordWindowTest, StartWithAnEmptyFileNameAsksForOneAndFocusesTheBox) {
    RecordWindow& window = open();
    window.activateWindow();
    // hasFocus() is true only in the active window, so the test stops here if the window cannot be
    // activated.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* file = child<QLineEdit>(window, "txtFile");
    file->setFocus();
    file->selectAll();
    // Emptied by key and not by setText(), as QLineEdit reports typed changes through textEdited
    // and set ones not.
    QTest::keyClick(file, Qt::Key_Backspace);
    ASSERT_TRUE(file->text().isEmpty());
    // Takes the focus away from the file box, so finding it there after the click shows that the
    // window put it back.
    child<QPushButton>(window, "cmdStart")->setFocus();
    QTest::mouseClick(child(window, "Label1"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(prompt.told, QStringList{QStringLiteral("You must enter a filename.")});
    EXPECT_EQ(prompt.lastIcon, UserPrompt::Icon::Information);
    EXPECT_TRUE(file->hasFocus());
    EXPECT_EQ(child<QLabel>(window, "Label1")->text(), QStringLiteral("Start Recording"));
    EXPECT_TRUE(media.commands.isEmpty());
}

TEST_F(RecordWindowTest, ClickingStartAndStopRecordsAndSavesThroughTheWatchTimer) {
    RecordWindow& window = open();
    auto* label1 = child<QLabel>(window, "Label1");
    QTest::mouseClick(label1, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(label1->text(), QStringLiteral("Stop Recording"));
    EXPECT_EQ(child<QPushButton>(window, "cmdStart")->text(), QStringLiteral("Stop Recording"));
    EXPECT_TRUE(child<QTimer>(window, "tmrRecord")->isActive());
    auto* status = child<QLabel>(window, "lblStatus");
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->text(), QStringLiteral("Recording"));
    EXPECT_FALSE(child(window, "txtFile")->isEnabled());
    EXPECT_FALSE(child(window, "cbxFormat")->isEnabled());
    // filter() matches part of an entry, so the path after the word into does not matter. A single
    // match means that the click did not start the recording twice.
    EXPECT_EQ(media.commands.filter(QStringLiteral("record capture overwrite into ")).size(), 1);
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("StartRecordingPlayback")});

    // Stop through the face itself; the watch saves within a few ticks.
    QTest::mouseClick(child(window, "rec"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(child<QPushButton>(window, "Command1")->text(), QStringLiteral("stop"));
    EXPECT_TRUE(host.stopRequested);
    // The save comes from a real 10 ms timer, so the text is polled for up to two seconds. The
    // blank at its end is part of the text.
    QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("Finished "), 2000);
    EXPECT_TRUE(media.commands.contains(QStringLiteral("save capture \"/songs/TUNE.WAV\"")));
    EXPECT_FALSE(child<QTimer>(window, "tmrRecord")->isActive());
    EXPECT_EQ(label1->text(), QStringLiteral("Start Recording"));
    EXPECT_EQ(child<QPushButton>(window, "Command1")->text(), QStringLiteral("go"));
    EXPECT_TRUE(child(window, "txtFile")->isEnabled());
    EXPECT_TRUE(prompt.told.isEmpty());
}

TEST_F(RecordWindowTest, FormatListTipShowsOverTheListItselfAndTheListStillOpens) {
    RecordWindow& window = open();
    host.captions = true;
    QWidget* label3 = child(window, "Label3");
    auto* list = child<QComboBox>(window, "cbxFormat");
    // The middle of Label3's part of the list, where the pointer usually is: the list is on top.
    const QRect over = label3->geometry().intersected(list->geometry());
    ASSERT_FALSE(over.isEmpty());
    // Asks Qt which widget the pointer would meet at this spot. Label3 lies beneath the list there
    // and gets no moves of its own, so the list has to show the tip for it.
    QWidget* under = window.childAt(over.center());
    ASSERT_EQ(under, list);
    hover(under, under->mapFrom(&window, over.center()));
    EXPECT_TRUE(child(window, "LBack")->isVisible());
    EXPECT_EQ(child<QLabel>(window, "LInfo")->text(),
              QStringLiteral("Select the Recording format"));

    // Left of Label3 the list gives no tip.
    hover(&window, QPoint(2, window.height() / 2)); // the background's own tip
    hover(list, QPoint(2, list->height() / 2));
    EXPECT_EQ(child<QLabel>(window, "LInfo")->text(),
              QStringLiteral("Hold down mouse button; drag"));

    // Clicks still reach the list.
    QTest::mouseClick(list, Qt::LeftButton, {}, under->mapFrom(&window, over.center()));
    EXPECT_TRUE(list->view()->isVisible());
    // The popup is closed again so that it is not left open when the fixture deletes the window.
    list->hidePopup();
}

TEST_F(RecordWindowTest, TipsNeedCaptionsAndStopAfterTheFirstRecording) {
    RecordWindow& window = open();
    QWidget* tipStrip = child(window, "LBack");
    auto* tipText = child<QLabel>(window, "LInfo");
    auto* timer2 = child<QTimer>(window, "Timer2");

    host.captions = false;
    hover(child(window, "Label2"));
    EXPECT_FALSE(tipStrip->isVisible());
    EXPECT_FALSE(timer2->isActive());

    host.captions = true;
    const std::pair<const char*, const char*> tips[] = {
        {"Label2", "Close the Recording module"},  {"Image2", "How to use the Recording module"},
        {"Label1", "Start/Stop Recording Toggle"}, {"txtFile", "Enter the  WAV file name"},
        {"Label3", "Select the Recording format"},
    };
    for (const auto& [name, text] : tips) {
        hover(child(window, name), QPoint(2, child(window, name)->height() - 2));
        EXPECT_TRUE(tipStrip->isVisible()) << name;
        EXPECT_EQ(tipText->text(), QString::fromLatin1(text));
        EXPECT_TRUE(timer2->isActive());
    }
    // Taken while the last control's tip is up, so the strip has to stay where it is when the
    // background's text replaces that one.
    const QPoint stripPlace = tipStrip->pos();
    hover(&window, QPoint(2, window.height() / 2));
    EXPECT_EQ(tipText->text(), QStringLiteral("Hold down mouse button; drag"));
    EXPECT_EQ(tipStrip->pos(), stripPlace);
    // Moving onto the tip itself takes it away and stops its timer, without waiting for the five
    // seconds.
    hover(tipText);
    EXPECT_FALSE(tipStrip->isVisible());
    EXPECT_FALSE(timer2->isActive());

    // One recording: no more tips in this window.
    QTest::mouseClick(child(window, "Label1"), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(child(window, "Label1"), Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(window, "lblStatus")->text(),
                              QStringLiteral("Finished "), 2000);
    for (const auto& [name, text] : tips) {
        hover(child(window, name));
        EXPECT_FALSE(tipStrip->isVisible()) << name;
    }
}

TEST_F(RecordWindowTest, InformationIconTogglesTheRecordingHelp) {
    RecordWindow& window = open();
    auto* help = child<QPlainTextEdit>(window, "Text1");
    QWidget* icon = child(window, "Image2");
    QTest::mouseClick(icon, Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_TRUE(help->isVisible());
    const QString text = help->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("USING THE RECORDING MODULE ")));
    // Each format's caption must appear in the help word for word, so a new or reworded format
    // needs the same change there.
    for (const QString& caption : RecordingFormatCaptions()) {
        EXPECT_TRUE(text.contains(caption)) << caption.toStdString();
    }
    QTest::mouseClick(icon, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(help->isVisible());
    QTest::mouseClick(icon, Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_TRUE(help->isVisible());
    // Sent to the viewport, the child widget through which a QPlainTextEdit receives its mouse
    // events.
    QTest::mouseDClick(help->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(help->isVisible());
}

TEST_F(RecordWindowTest, DraggingTheBackgroundWithTheLeftButtonMovesTheWindow) {
    RecordWindow& window = open();
    const QPoint grab(3, window.height() / 2);
    // The grab point has to be bare background; a control lying there would take the press in real
    // use.
    ASSERT_EQ(window.childAt(grab), nullptr);
    const QPoint start = window.pos();

    QTest::mousePress(&window, Qt::RightButton, {}, grab);
    QTest::mouseMove(&window, grab + QPoint(30, 20));
    QTest::mouseRelease(&window, Qt::RightButton, {}, grab + QPoint(30, 20));
    EXPECT_EQ(window.pos(), start);

    QTest::mousePress(&window, Qt::LeftButton, {}, grab);
    // Built by hand so that the move carries the left button as held, which sets it apart from a
    // plain hover.
    QMouseEvent move(QEvent::MouseMove, grab + QPoint(30, 20),
                     window.mapToGlobal(grab + QPoint(30, 20)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, grab + QPoint(30, 20));
    EXPECT_EQ(window.pos(), start + QPoint(30, 20));
}

TEST_F(RecordWindowTest, CloseButtonDiscardsTheCaptureAndStopsEveryMediaSource) {
    RecordWindow& window = open();
    QTest::mouseClick(child(window, "Label1"), Qt::LeftButton, {}, QPoint(5, 5));
    // Cleared so that the lists below hold what closing sent and nothing from the start.
    media.commands.clear();
    host.calls.clear();
    QPointer<RecordWindow> alive(&window);
    QTest::mouseClick(child(window, "Label2"), Qt::LeftButton, {}, QPoint(3, 3));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    // No save is among them, so a take still running when the window closes is dropped.
    EXPECT_EQ(media.commands,
              (QStringList{QStringLiteral("stop capture"), QStringLiteral("close capture")}));
    EXPECT_EQ(host.calls,
              (QStringList{QStringLiteral("StopWaveFile"), QStringLiteral("StopMidiFile"),
                           QStringLiteral("StopCdAudio")}));
}

} // namespace
} // namespace orvante

namespace orvante {
namespace {

// Renders the window (saved for review with ORVANTE_SCREENSHOT_DIR set) and checks the colours
// that must be on screen: the status strip's blue, the light Start/Stop face, the dark plaque.
TEST_F(RecordWindowTest, KeyboardOnlyToolsLieBeyondTheWindowAndActOnTheNamedFile) {
    // The blanks around the name tell the tools apart: Command3 passes the text on as it is, while
    // Command6 puts the trimmed path into its open command.
    host.text5 = QStringLiteral("  /songs/Tune.mid ");
    RecordWindow& window = open();
    // Each row holds a button and the full logs expected after one click. An empty list means that
    // the click must leave that side alone.
    const struct {
        const char* name;
        QStringList hostCalls;
        QStringList mediaCommands;
    } tools[] = {
        {"Command3", {QStringLiteral("PlayMidiFile:  /songs/Tune.mid ")}, {}},
        {"Command5", {QStringLiteral("StopMidiFile")}, {}},
        {"Command6",
         {},
         {QStringLiteral("stop sound"), QStringLiteral("close sound"),
          QStringLiteral("open waveaudio!\"/songs/Tune.mid\" alias sound"),
          QStringLiteral("play sound")}},
        {"Command2", {QStringLiteral("ShowSaveDialog:wav")}, {}},
    };
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.name);
        auto* button = child<QPushButton>(window, tool.name);
        ASSERT_NE(button, nullptr);
        // The buttons lie outside the window's rectangle, where no pointer reaches them, but stay
        // in the tab order. The click below still works because QTest sends it straight to the
        // button.
        EXPECT_FALSE(window.rect().intersects(button->geometry()));
        EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus);
        host.calls.clear();
        media.commands.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(host.calls, tool.hostCalls);
        EXPECT_EQ(media.commands, tool.mediaCommands);
    }
}

TEST_F(RecordWindowTest, RendersItsPictureFacesAndStatusStrip) {
    RecordWindow& window = open();
    const QPixmap shot = window.grab();
    // Pictures are written only when the variable is set; the colour checks below run either way.
    const QByteArray folder = qgetenv("ORVANTE_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        shot.save(
            QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("record-window.png")));
        // The help is opened after the first picture was taken, so it cannot cover the points
        // sampled from that picture.
        QTest::mouseClick(child(window, "Image2"), Qt::LeftButton, {}, QPoint(3, 3));
        window.grab().save(QDir(QString::fromLocal8Bit(folder))
                               .filePath(QStringLiteral("record-window-help.png")));
    }
    const QImage image = shot.toImage();
    const qreal scale = shot.devicePixelRatio();
    // Reads the colour at a point given in a widget's own coordinates. The point is mapped to the
    // window and then scaled, as the grabbed picture has device pixels: at a ratio of 2, window
    // point (8, 68) is read at (16, 136).
    const auto at = [&](QWidget* w, int x, int y) {
        const QPoint p = w->mapTo(&window, QPoint(x, y));
        return QColor(image.pixel(qRound(p.x() * scale), qRound(p.y() * scale)));
    };
    // The strip is a flat colour and is compared exactly. The other two points lie on artwork, so
    // a bound on lightness, which runs from 0 to 255, is enough.
    EXPECT_EQ(at(child(window, "Picture1"), 3, 3), QColor(0, 128, 192));
    QWidget* face = child(window, "rec");
    EXPECT_GT(at(face, face->width() - 6, 4).lightness(), 150); // beside the label's text
    EXPECT_LT(at(&window, 8, window.height() / 2).lightness(), 100);
}

} // namespace
} // namespace orvante
