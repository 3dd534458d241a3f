/*
 * Checks the main window as a whole: its layout, menus and toolbar, what loading sets up, and the
 * order in which closing shuts things down. The fixture leaves the window unloaded, so a test can
 * arrange a port failure or a start window before it calls load. Actions are set off by emitting a
 * control's signal or by pressing its icon, and the results are read from the widgets, the score
 * document and the two recorders. The media recorder also notes how far the MIDI port had got at
 * each command, which lets the shutdown test compare the order across both.
 */
#include "app/MainWindow.h"

#include "app/AppInfo.h"
#include "app/ControlPanel.h"
#include "app/StartWindow.h"
#include "guidance/ui/MessagePanel.h"
#include "look/Artwork.h"
#include "look/BgrColor.h"
#include "look/PictureButton.h"
#include "look/Twips.h"
#include "midi/MidiOut.h"
#include "score/ScoreDocument.h"
#include "support/FakeMediaControl.h"
#include "support/MouseEvents.h"
#include "support/RecordingMidiPort.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace orvante;

namespace {

// Compared as a whole list, so the order counts too: the four stops come before the four closes.
const QStringList kStopAllMedia = {"stop sound",  "stop midi",  "stop cdaudio",  "stop capture",
                                   "close sound", "close midi", "close cdaudio", "close capture"};

// Control Change message as the output packs it.
quint32 controlChange(int channel, int controller, int value) {
    // The channel counts from 0 and is added to the status byte 0xB0, so channel 3 gives 0xB3;
    // values above 15 would run into another kind of message.
    return MidiOut::PackShortMessage(0xB0 + channel, controller, value).value();
}

// Records media commands together with what the MIDI port had seen before each one.
struct OrderedMedia : FakeMediaControl {
    // Keeps a reference to the port, which must therefore outlive this object.
    explicit OrderedMedia(const RecordingMidiPort& p) : port(p) {}
    const RecordingMidiPort& port;
    // Both lists gain one entry per command, in step with each other. A test that wants to start
    // afresh has to clear them along with the command list, or the first entries would still come
    // from the load.
    QList<qsizetype> messagesBefore;
    QList<qsizetype> closesBefore;
    MciResult MciCommand(const QString& command, QString* reply) override {
        // The counts are taken before the command is passed on, so they show the port's state as
        // the command arrived.
        messagesBefore << port.messages.size();
        closesBefore << port.closedHandles.size();
        return FakeMediaControl::MciCommand(command, reply);
    }
};

class MainWindowTest : public ::testing::Test {
protected:
    // The order of the members matters: the media recorder refers to the port, and the window is
    // built from all three, so it comes last and is destroyed first.
    Artwork art{Artwork::defaultFolder()};
    RecordingMidiPort port{{QStringLiteral("Port A"), QStringLiteral("Port B")}};
    OrderedMedia media{port};
    MainWindow window{art, port, media};
};

} // namespace

TEST_F(MainWindowTest, FrameCaptionAndRegions) {
    window.show();
    EXPECT_EQ(window.objectName(), "main");
    EXPECT_EQ(window.windowTitle(), "ORVANTE  Recording Studio  V 1.1  by brisal");
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(window.centralWidget()->size(), twipsSize(9660, 6720));
    EXPECT_EQ(window.centralWidget()->palette().color(QPalette::Window), bgrColor(0x00E0E0E0));

    struct Region {
        const char* name;
        QRect twips;
        quint32 colour;
    };
    // The rectangles overlap slightly on purpose of the expected layout: Picture6 reaches down to
    // 1275 twips while Picture3 begins at 1250. Each one is checked exactly, so closing such an
    // overlap would fail the test.
    const Region regions[] = {
        {"Picture6", twipsRect(0, 0, 9660, 1275), 0x00C08000},
        {"Picture5", twipsRect(0, 1275, 1365, 5445), 0x00C08000},
        {"Picture3", twipsRect(1350, 1250, 8265, 1665), 0x00C0C000},
        {"Picture4", twipsRect(1350, 2700, 8295, 1365), 0x00C0C000},
        {"Picture1", twipsRect(1350, 4020, 8265, 1365), 0x00C0C000},
        {"Picture2", twipsRect(1350, 5340, 8295, 1365), 0x00C0C000},
    };
    for (const Region& r : regions) {
        auto* widget = window.findChild<QWidget*>(QLatin1String(r.name));
        ASSERT_NE(widget, nullptr) << r.name;
        EXPECT_EQ(widget->geometry(), r.twips) << r.name;
        EXPECT_EQ(widget->palette().color(QPalette::Window), bgrColor(r.colour)) << r.name;
    }
    // Staff numbers do not follow the numbers in the names: staff 1 sits in Picture3 and staff 3
    // in Picture1.
    EXPECT_EQ(window.staffContainer(1)->objectName(), "Picture3");
    EXPECT_EQ(window.staffContainer(3)->objectName(), "Picture1");
}

TEST_F(MainWindowTest, PanelsFollowTheEdgesAndNothingElseMoves) {
    window.show();
    window.resize(window.width() + 100, window.height() + 60);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.controlPanel().width(), window.centralWidget()->width());
    // QRect's bottom is top + height - 1, hence the 1 taken off the height.
    EXPECT_EQ(window.voicePanel()->geometry().bottom(), window.centralWidget()->height() - 1);
    EXPECT_EQ(window.staffContainer(4)->geometry(), twipsRect(1350, 5340, 8295, 1365));
}

TEST_F(MainWindowTest, MenusInOrderWithTheirCaptions) {
    struct Item {
        const char* menu;
        const char* text; // "-" is a separator
        const char* name;
    };
    const Item expected[] = {
        {"File", "Open File", "mnuOpenfile"},
        {"File", "Save As", "mnuSaveAs"},
        {"File", "Export MIDI File…", "mnuExportMidi"},
        {"File", "Export MusicXML…", "mnuExportMusicXml"},
        {"File", "Render…", "mnuRenderWav"},
        {"File", "-", ""},
        {"File", "Exit", "mnuExit"},
        {"Play", "Play", "mnuPlayScore"},
        {"Play", "Play Note C4", "mnuPlayNoteC4"},
        {"Play", "Stop Playing", "mnuStop"},
        {"Play", "All Sound Off", "mnuAllSoundOff"},
        {"Record", "Record", "mnuPlayRecord"},
        {"Record", "Record Sound Input", "mnuRecordInput"},
        {"Help", "Help File", "mnuHelpFile"},
        {"Help", "Copyright", "mnuCopyright"},
        {"Help", "brisal Homepage", "mnuHomepage"},
    };
    // Both sides are flattened to "menu|text|name" strings, with a separator as "File|-|".
    // Comparing the whole vectors catches missing, extra and misplaced items alike, and a
    // separator that carries a name.
    std::vector<std::string> actual;
    for (QAction* top : window.menuBar()->actions()) {
        for (QAction* item : top->menu()->actions()) {
            actual.push_back(top->text().toStdString() + "|" +
                             (item->isSeparator() ? std::string("-") : item->text().toStdString()) +
                             "|" + item->objectName().toStdString());
        }
    }
    std::vector<std::string> wanted;
    for (const Item& i : expected) {
        wanted.push_back(std::string(i.menu) + "|" + i.text + "|" + i.name);
    }
    EXPECT_EQ(actual, wanted);
}

TEST_F(MainWindowTest, ToolbarButtonsRunTheirMenuItems) {
    struct Case {
        int button;
        const char* item;
    };
    // Buttons 5 and 7 have no menu item in this table; the tests for clearing and for exit cover
    // them.
    const Case cases[] = {{1, "mnuOpenfile"},
                          {2, "mnuPlayScore"},
                          {3, "mnuStop"},
                          {4, "mnuSaveAs"},
                          {6, "mnuPlayRecord"}};
    for (const Case& c : cases) {
        // The spy counts from its creation on, so it has to exist before the button's signal is
        // emitted.
        QSignalSpy triggered(window.action(QLatin1String(c.item)), &QAction::triggered);
        emit window.controlPanel().toolbar().activated(c.button);
        EXPECT_EQ(triggered.count(), 1) << c.item;
    }
}

TEST_F(MainWindowTest, ClosingAnnouncesItselfOnceAndIsNeverRefused) {
    QSignalSpy closing(&window, &MainWindow::closing);
    window.show();
    EXPECT_TRUE(window.close());
    EXPECT_EQ(closing.count(), 1);
    // Showing and closing the window a second time must leave the count at 1.
    window.show();
    window.close();
    EXPECT_EQ(closing.count(), 1);
}

TEST_F(MainWindowTest, ExitClosesEveryOtherWindowWithoutRunningTheirHandlers) {
    // Counts its close events. A count of 0 on a window that is no longer visible shows that it
    // was taken off the screen without its close handler being run.
    struct Recording : QWidget {
        int closeEvents = 0;
        void closeEvent(QCloseEvent* e) override {
            ++closeEvents;
            QWidget::closeEvent(e);
        }
    } other;
    other.show();
    window.show();
    QSignalSpy closing(&window, &MainWindow::closing);

    // A real press and release on the icon, so the path from the mouse to the toolbar's signal is
    // tested too.
    test::press(window.controlPanel().toolbar().icon(7));
    test::release(window.controlPanel().toolbar().icon(7));

    EXPECT_EQ(closing.count(), 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(other.isVisible());
    EXPECT_EQ(other.closeEvents, 0);
}

TEST_F(MainWindowTest, LoadFillsTheListsOpensTheMapperAndShowsAtTheTopLeft) {
    QStringList startCommands;
    StartWindow start(art, [&](const QString& c) { startCommands << c; }, {});
    start.show();
    // Moved away from the corner first; otherwise the position (0, 0) after loading could be mere
    // chance.
    window.move(200, 150);
    window.load(&start);

    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.pos(), QPoint(0, 0));
    EXPECT_FALSE(start.isVisible());
    // The start window's commands go to its own callback and the main window's to the media
    // recorder, so each list shows who sent the pair.
    EXPECT_EQ(startCommands, (QStringList{"stop sound", "close sound"})); // intro cut
    EXPECT_EQ(media.commands.mid(0, 2), (QStringList{"stop sound", "close sound"}));

    QComboBox* devices = window.controlPanel().deviceList();
    // The entry for device -1 comes first and the two ports follow, so a port's list index is its
    // device number plus one: entry 2 holds device 1.
    ASSERT_EQ(devices->count(), 3);
    EXPECT_EQ(devices->itemData(0).toInt(), -1);
    EXPECT_EQ(devices->itemText(1), "Port A");
    EXPECT_EQ(devices->itemData(2).toInt(), 1);
    EXPECT_EQ(devices->currentIndex(), 0);
    QComboBox* instruments = window.controlPanel().instrumentList();
    ASSERT_EQ(instruments->count(), 128);
    EXPECT_EQ(instruments->currentIndex(), 0);
    // Instruments count from 0, which makes Cello number 42, the value the voices' boxes also hold
    // below.
    EXPECT_EQ(instruments->itemText(42), "Cello");
    EXPECT_EQ(window.controlPanel().scoreLines()->currentText(), "ORVANTE SCORE");

    EXPECT_EQ(port.openedDevices, QList<int>{-1});
    EXPECT_EQ(port.openHandles.size(), 1u);
    EXPECT_TRUE(port.messages.isEmpty()); // the voice defaults send no program change

    ScoreDocument& document = window.document();
    EXPECT_EQ(document.NoteMax().text(), "34");
    EXPECT_EQ(document.score().NoteCount(), 34);
    const char* octaves[] = {"4", "3", "4", "3"};
    for (int voice = 1; voice <= 4; ++voice) {
        EXPECT_EQ(document.Inst(voice).text(), "42") << voice;
        EXPECT_EQ(document.OctSet(voice).text(), octaves[voice - 1]) << voice;
        EXPECT_EQ(document.voiceOn(voice), voice == 1) << voice;
    }
}

TEST_F(MainWindowTest, FailedMidiOpenShowsItsTextInTheMessagePanel) {
    // Must come before load, because load is what opens the port.
    port.setFailure(RecordingMidiPort::Operation::Open, MidiError::PortBusy);
    window.load();
    MessagePanel* panel = window.controlPanel().messagePanel();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->text(), port.errorText(MidiError::PortBusy));
    EXPECT_TRUE(window.isVisible());
}

TEST_F(MainWindowTest, ChoosingADeviceReopensTheOutputAndAnInstrumentSendsItsProgram) {
    window.load();
    // Loading has left one open handle. It is noted now, because choosing another device closes
    // it.
    const MidiHandle mapper = port.openHandles.begin()->first;
    // The signal carries the list index, not the device number: entry 2 opens device 1.
    emit window.controlPanel().deviceList()->activated(2);
    EXPECT_EQ(port.closedHandles, QList<MidiHandle>{mapper});
    EXPECT_EQ(port.openedDevices, (QList<int>{-1, 1}));

    emit window.controlPanel().instrumentList()->activated(42);
    // An instrument sends bank select 0 and then its program change, both on channel 0. As this is
    // all the port has recorded, neither loading nor reopening sent any message.
    EXPECT_EQ(port.packed(), (QList<quint32>{controlChange(0, 0, 0),
                                             MidiOut::PackShortMessage(0xC0, 42, 0).value()}));
    EXPECT_EQ(window.controlPanel().programBox()->text(), "42");
}

TEST_F(MainWindowTest, ClearEmptiesEveryStaffAndKeepsTheRest) {
    window.load();
    Score& score = window.document().score();
    score.setHeadTop(2, 7, 225);
    score.setBeatText(1, 3, QStringLiteral("8"));
    window.document().Text6().setText(QStringLiteral("200"));
    // Without this check, the test for a rest after clearing would also pass if the head had never
    // been set.
    ASSERT_FALSE(score.isRest(2, 7));

    emit window.controlPanel().toolbar().activated(5);
    EXPECT_TRUE(score.isRest(2, 7));
    // The beat text set to 8 above is back at 4, whereas the note count and Text6 keep their
    // values.
    EXPECT_EQ(score.beatText(3), "4");
    EXPECT_EQ(score.NoteCount(), 34);
    EXPECT_EQ(window.document().Text6().text(), "200");
}

TEST_F(MainWindowTest, ShutdownSilencesThenClosesThenStopsEveryMediaDevice) {
    window.load();
    // Drops what loading recorded, so the lists below hold the shutdown alone. The port's closed
    // handles are not cleared; the count of 1 further down therefore covers loading as well.
    port.messages.clear();
    media.commands.clear();
    media.messagesBefore.clear();
    media.closesBefore.clear();

    window.close();
    QList<quint32> silence;
    for (int channel = 0; channel < 16; ++channel) {
        // Controller 120 is All Sound Off and 123 is All Notes Off; two messages on each of 16
        // channels make the 32 expected below.
        silence << controlChange(channel, 120, 0) << controlChange(channel, 123, 0);
    }
    EXPECT_EQ(port.packed(), silence);
    EXPECT_EQ(port.closedHandles.size(), 1);
    EXPECT_TRUE(port.openHandles.empty());
    EXPECT_EQ(media.commands, kStopAllMedia);
    // All 32 silence messages and the close came before the first media command.
    ASSERT_FALSE(media.messagesBefore.isEmpty());
    // The first entry is enough: both counts can only grow, and the port recorded 32 messages and
    // one close in total, so nothing was left to follow.
    EXPECT_EQ(media.messagesBefore.first(), 32);
    EXPECT_EQ(media.closesBefore.first(), 1);
}
