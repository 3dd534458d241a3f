/*
 * Drives a ControlPanel inside a shown window and checks what a user would see and what the rest
 * of the program would hear. The fixture builds a new panel for each test, so every case begins
 * from the start state that the first test pins down. Widgets are reached by object name or
 * through the panel's accessors, then worked with clicks, synthetic mouse events or directly
 * emitted list signals. Results are read back from signal spies, visibility, positions and frame
 * looks. Several tests depend on the order of their steps, because looks and selections carry over
 * from one step to the next.
 */
#include "app/ControlPanel.h"

#include "guidance/ui/MessagePanel.h"
#include "look/Artwork.h"
#include "look/PictureButton.h"
#include "look/PictureImage.h"
#include "look/Twips.h"
#include "support/MouseEvents.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace orvante;

namespace {

class ControlPanelTest : public ::testing::Test {
protected:
    // The order of these members matters: the panel's initializer uses both the artwork and the
    // window, and destruction in reverse takes the window down while the artwork still exists.
    Artwork art{Artwork::defaultFolder()};
    QWidget window;
    // Given the window as its parent, which deletes it; deleting it here as well would free it
    // twice.
    ControlPanel* panel = new ControlPanel(art, &window);

    // isVisible() is true only when every ancestor is shown too, so without show() all the
    // visibility checks for true would fail.
    void SetUp() override {
        window.resize(panel->size());
        window.show();
    }
    // Searches all descendants by type and object name. A miss is recorded as a failure but still
    // returns null, since ASSERT_NE cannot be used in a function that returns a value; callers
    // that dereference the result at once would crash.
    template <typename T = QWidget> T* child(const char* name) {
        T* found = panel->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    PictureButtonFamily& toolbar() { return panel->toolbar(); }
    PictureButtonFamily& round() { return panel->roundButtons(); }
};

} // namespace

TEST_F(ControlPanelTest, StartsWithTheSwitchesAndBoxesOfAFreshRun) {
    struct Switch {
        const char* name;
        bool on;
    };
    // Of the six options only OptUnlock starts selected, which agrees with the beat strips being
    // enabled further down.
    const Switch switches[] = {{"OptLock", false}, {"OptUnlock", true}, {"Option1", false},
                               {"OptCD", false},   {"Option4", false},  {"Option3", false},
                               {"Check5", true},   {"Check7", false},   {"Check6", false},
                               {"CapCheck", true}, {"ScrollX", true}};
    for (const Switch& s : switches) {
        // QAbstractButton is the common base of radio buttons and check boxes, so one lookup
        // serves the whole table.
        auto* button = child<QAbstractButton>(s.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isChecked(), s.on) << s.name;
        EXPECT_TRUE(button->isVisible()) << s.name;
    }
    // The trailing space belongs to the caption; the comparison is exact.
    EXPECT_EQ(child<QCheckBox>("Check6")->text(), "Reset ");

    struct Visibility {
        const char* name;
        bool visible;
    };
    const Visibility boxes[] = {{"Text5", true},     {"Loadfile", true},   {"Combo1", false},
                                {"Combo2", false},   {"Text1", false},     {"Combo3", false},
                                {"Picture8", false}, {"Picture10", false}, {"Label2", true},
                                {"Label8", true}};
    for (const Visibility& b : boxes) {
        EXPECT_EQ(child(b.name)->isVisible(), b.visible) << b.name;
    }
    EXPECT_EQ(child<QLineEdit>("Text5")->text(), "");
    EXPECT_EQ(child<QLineEdit>("Text1")->text(), "0");
    EXPECT_EQ(child<QLabel>("Label2")->text(), "0");
    EXPECT_EQ(child<QLabel>("Label8")->text(), "");
    EXPECT_EQ(child<QLabel>("Label11")->text(), " ");
    EXPECT_FALSE(child<QTimer>("Timer5")->isActive());
    EXPECT_TRUE(panel->beatStripsEnabled());

    // Both button families count from 1, and an array element carries its index in its object
    // name: i = 3 looks for "Image2(3)".
    for (int i = 1; i <= 7; ++i) {
        EXPECT_EQ(toolbar().look(i), FrameLook::Raised) << i;
        EXPECT_NE(child(qPrintable(QStringLiteral("Image2(%1)").arg(i))), nullptr);
    }
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(round().look(i), FrameLook::Raised) << i;
    }
    EXPECT_EQ(panel->geometry(), twipsRect(0, 0, 9660, 1275));
    EXPECT_EQ(child("ButPic(5)")->geometry(), twipsRect(2430, 120, 345, 345));
    // Being a child of Picture8, this button is hidden and shown together with it.
    EXPECT_EQ(child("BTN1(4)")->parentWidget()->objectName(), "Picture8");
}

TEST_F(ControlPanelTest, SixOptionsFormOneGroupAndOnlySelectionRunsAHandler) {
    QSignalSpy strips(panel, &ControlPanel::beatStripsEnabledChanged);
    auto* lock = panel->optLock();
    auto* unlock = panel->optUnlock();

    // Selecting Lock sends false and selecting Unlock sends true. A handler that also ran on
    // deselection would send a second signal here and make the count 2.
    lock->click();
    EXPECT_TRUE(lock->isChecked());
    EXPECT_FALSE(unlock->isChecked());
    ASSERT_EQ(strips.count(), 1); // Unlock's deselection runs nothing
    EXPECT_FALSE(strips.last().at(0).toBool());

    // "Instr" while locked: neither Lock nor Unlock selected, the strips stay disabled.
    panel->instrumentOption()->click();
    EXPECT_FALSE(lock->isChecked());
    EXPECT_FALSE(unlock->isChecked());
    EXPECT_EQ(strips.count(), 1);
    EXPECT_FALSE(panel->beatStripsEnabled());

    unlock->click();
    EXPECT_FALSE(panel->instrumentOption()->isChecked());
    ASSERT_EQ(strips.count(), 2);
    EXPECT_TRUE(strips.last().at(0).toBool());

    // Starting to play selects Lock, deselecting a source option.
    panel->cdOption()->click();
    // Only the end state is checked after these two calls, so the number of signals they send is
    // left open.
    panel->runLockHandler();
    panel->selectLock();
    EXPECT_TRUE(lock->isChecked());
    EXPECT_FALSE(panel->cdOption()->isChecked());
    EXPECT_FALSE(panel->beatStripsEnabled());
}

TEST_F(ControlPanelTest, SourceOptionsShowTheirInputControls) {
    struct Case {
        QRadioButton* option;
        std::vector<const char*> shown;
        std::vector<const char*> hidden;
    };
    // Each row accounts for the same five boxes, so one left over from the option before is
    // caught. The file option comes last on purpose for the check after the loop, which expects
    // Text5 shown and Combo1 hidden.
    const Case cases[] = {
        {panel->instrumentOption(), {"Combo2", "Text1"}, {"Combo1", "Combo3", "Text5"}},
        {panel->driverOption(), {"Combo1"}, {"Combo2", "Combo3", "Text1", "Text5"}},
        {panel->fileOption(), {"Text5"}, {"Combo1", "Combo2", "Combo3", "Text1"}},
    };
    for (const Case& c : cases) {
        c.option->click();
        for (const char* name : c.shown) {
            EXPECT_TRUE(child(name)->isVisible()) << c.option->objectName().toStdString() << name;
        }
        for (const char* name : c.hidden) {
            EXPECT_FALSE(child(name)->isVisible()) << c.option->objectName().toStdString() << name;
        }
    }
    // "CD Trk" changes no visibility.
    panel->cdOption()->click();
    EXPECT_TRUE(child("Text5")->isVisible());
    EXPECT_FALSE(child("Combo1")->isVisible());
}

TEST_F(ControlPanelTest, ListsReportOnlyTheUsersChoice) {
    QSignalSpy devices(panel, &ControlPanel::deviceChosen);
    QSignalSpy programs(panel, &ControlPanel::instrumentChosen);
    // Each entry pairs a name with a device number, and the number differs from the row: row 0 is
    // -1, row 1 is 0, row 2 is 1.
    panel->setDeviceEntries({{QStringLiteral("Built-in synthesizer"), -1},
                             {QStringLiteral("Port A"), 0},
                             {QStringLiteral("Port B"), 1}});
    QStringList names;
    for (int p = 0; p < 128; ++p) {
        names << QStringLiteral("Instrument %1").arg(p);
    }
    panel->setInstrumentNames(names);
    EXPECT_EQ(panel->deviceList()->currentText(), "Built-in synthesizer");
    EXPECT_EQ(panel->instrumentList()->currentText(), "Instrument 0");
    // Filling the lists also sets their current entries, and that must not be reported as a
    // choice.
    EXPECT_EQ(devices.count(), 0);
    EXPECT_EQ(programs.count(), 0);

    // QComboBox sends activated for a user's choice, so emitting it stands in for one. Row 2 must
    // come out as device 1, not as 2.
    emit panel->deviceList()->activated(2);
    ASSERT_EQ(devices.count(), 1);
    EXPECT_EQ(devices.last().at(0).toInt(), 1);
    emit panel->deviceList()->activated(0);
    EXPECT_EQ(devices.last().at(0).toInt(), -1);

    // Instruments count from 0 like the rows, so row 42 is reported as 42 and also written to the
    // program box.
    emit panel->instrumentList()->activated(42);
    ASSERT_EQ(programs.count(), 1);
    EXPECT_EQ(programs.last().at(0).toInt(), 42);
    EXPECT_EQ(panel->programBox()->text(), "42");
}

TEST_F(ControlPanelTest, InstrumentListDropsBelowItsBoxWithSixteenRowsAtMost) {
    // At the top of the screen there is room for the popup below the box.
    window.move(0, 0);
    QStringList names;
    for (int p = 0; p < 128; ++p) {
        names << QStringLiteral("Instrument %1").arg(p);
    }
    panel->setInstrumentNames(names);
    auto* list = panel->instrumentList();
    list->show();
    list->setCurrentIndex(60); // a name in the middle once pulled the list up over the window
    list->showPopup();
    QAbstractItemView* rows = list->view();
    // The popup's size and place are measured only once its window is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rows->window()));
    const int rowHeight = rows->sizeHintForRow(0);
    ASSERT_GT(rowHeight, 0);
    // The two bounds allow up to one row of slack: with rows 20 pixels high, the view must be 300
    // to 320 high.
    EXPECT_LE(rows->viewport()->height(), 16 * rowHeight);
    EXPECT_GE(rows->viewport()->height(), 15 * rowHeight);
    // The bottom edge is in screen coordinates, like the geometry of the popup's window. One pixel
    // of overlap is allowed: for an edge at 121, a top of 120 passes.
    const int boxBottom = list->mapToGlobal(QPoint(0, list->height())).y();
    EXPECT_GE(rows->window()->geometry().top(), boxBottom - 1);
    list->hidePopup();
}

TEST_F(ControlPanelTest, ToolbarActsOnReleaseWithAnyButtonWhereverItLands) {
    QSignalSpy commands(&toolbar(), &PictureButtonFamily::activated);
    QSignalSpy clear(panel, &ControlPanel::clearRequested);
    PictureImage* icon = toolbar().icon(5);
    const QPoint rest = icon->pos();

    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        test::press(icon, button);
        EXPECT_EQ(toolbar().look(5), FrameLook::Pressed);
        // The start and end places are converted separately and then subtracted, because rounding
        // each to pixels can give another result than converting the 10 twips alone.
        EXPECT_EQ(icon->pos(),
                  rest + QPoint(twips(2430 + 10) - twips(2430), twips(120 + 10) - twips(120)));
        // Guards the check above, which would also pass for an icon that stayed put if the shift
        // came to zero pixels.
        EXPECT_NE(icon->pos(), rest);
        EXPECT_EQ(commands.count(), 0);
        // Released far away from the icon: the command still runs.
        test::release(icon, button, {-300, 400});
        EXPECT_EQ(toolbar().look(5), FrameLook::Raised);
        EXPECT_EQ(icon->pos(), rest);
        ASSERT_EQ(commands.count(), 1);
        // takeFirst empties the spy, so the count starts from 0 again for the next mouse button.
        EXPECT_EQ(commands.takeFirst().at(0).toInt(), 5);
    }
    EXPECT_EQ(clear.count(), 3);
}

TEST_F(ControlPanelTest, EachToolbarButtonRunsItsOwnCommand) {
    using Signal = void (ControlPanel::*)();
    // Listed in button order: the command at position s belongs to button s + 1.
    const Signal commands[] = {&ControlPanel::openFileRequested, &ControlPanel::playRequested,
                               &ControlPanel::stopRequested,     &ControlPanel::saveRequested,
                               &ControlPanel::clearRequested,    &ControlPanel::recordRequested,
                               &ControlPanel::exitRequested};
    for (int i = 1; i <= 7; ++i) {
        // New spies for each button keep earlier presses out of the counts. They are held by
        // pointer because a QSignalSpy cannot be copied into a vector.
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (Signal s : commands) {
            spies.push_back(std::make_unique<QSignalSpy>(panel, s));
        }
        test::press(toolbar().icon(i));
        test::release(toolbar().icon(i));
        for (int s = 0; s < 7; ++s) {
            EXPECT_EQ(spies[static_cast<size_t>(s)]->count(), s + 1 == i ? 1 : 0)
                << "button " << i << " signal " << s + 1;
        }
    }
}

TEST_F(ControlPanelTest, RoundButtonsActOnPressAndFiveTogglesTheEditingModule) {
    QSignalSpy home(panel, &ControlPanel::scrollHomeRequested);
    QSignalSpy right(panel, &ControlPanel::scrollRightRequested);
    QSignalSpy add(panel, &ControlPanel::addColumnsRequested);

    test::press(round().icon(1), Qt::RightButton);
    EXPECT_EQ(home.count(), 1);
    EXPECT_EQ(round().look(1), FrameLook::Pressed);
    test::release(round().icon(1), Qt::RightButton, {500, 500});
    // Still 1 after the release, so the command ran on the press alone.
    EXPECT_EQ(home.count(), 1);
    EXPECT_EQ(round().look(1), FrameLook::Raised);

    test::press(round().icon(3));
    test::release(round().icon(3));
    EXPECT_EQ(right.count(), 1);

    QWidget* module = panel->editingModule();
    EXPECT_FALSE(round().icon(4)->isVisible()); // add-columns is out of reach while hidden
    test::press(round().icon(5));
    test::release(round().icon(5));
    EXPECT_TRUE(module->isVisible());
    EXPECT_TRUE(round().icon(4)->isVisible());
    // The count is read before the release, which ties this command to the press as well.
    test::press(round().icon(4));
    EXPECT_EQ(add.count(), 1);
    test::release(round().icon(4));
    test::press(round().icon(5));
    test::release(round().icon(5));
    EXPECT_FALSE(module->isVisible());
}

TEST_F(ControlPanelTest, HoverLooksFollowTheNeighbourAndBackdropRules) {
    // Moving from icon 3 to icon 4 leaves frame 3 raised and frame 4 in hover.
    test::move(toolbar().icon(3));
    EXPECT_EQ(toolbar().look(3), FrameLook::Hover);
    test::move(toolbar().icon(4));
    EXPECT_EQ(toolbar().look(3), FrameLook::Raised);
    EXPECT_EQ(toolbar().look(4), FrameLook::Hover);

    // The frame's own margin raises it.
    test::move(toolbar().frame(4));
    EXPECT_EQ(toolbar().look(4), FrameLook::Raised);

    // Only the neighbours are raised: a frame two places away keeps its hover look.
    test::move(toolbar().icon(2));
    // Icon 4 raises frames 3 and 5 only, so frame 2 is not reached.
    test::move(toolbar().icon(4));
    EXPECT_EQ(toolbar().look(2), FrameLook::Hover);

    // The toolbar backdrop raises toolbar frames 1-7 and round frames 1-4.
    panel->ToggleEditingModule();
    // The module was just opened because icon 4 lies in it.
    test::move(round().icon(4));
    test::move(round().icon(5));
    EXPECT_EQ(round().look(4), FrameLook::Raised); // neighbour of 5
    // Icon 2 has 1 and 3 as neighbours, so frame 5 keeps its hover look and two frames are lit
    // when the backdrop is reached.
    test::move(round().icon(2));
    EXPECT_EQ(round().look(2), FrameLook::Hover);
    EXPECT_EQ(round().look(5), FrameLook::Hover);
    test::move(child("ButBac1"));
    for (int i = 1; i <= 7; ++i) {
        EXPECT_EQ(toolbar().look(i), FrameLook::Raised) << i;
    }
    EXPECT_EQ(round().look(2), FrameLook::Raised);
    EXPECT_EQ(round().look(5), FrameLook::Hover); // not on the toolbar backdrop's list

    // The strip, the panel backdrop and the editing module raise round frames 1-5.
    for (const char* backdrop : {"B7", "ButBack", "Picture8"}) {
        // Icons 3 and 5 are not neighbours, so both frames are in hover before each backdrop has
        // to raise them.
        test::move(round().icon(3));
        test::move(round().icon(5));
        test::move(child(backdrop));
        for (int i = 1; i <= 5; ++i) {
            EXPECT_EQ(round().look(i), FrameLook::Raised) << backdrop << " " << i;
        }
    }

    // A move over a held button gives its frame the hover look; the icon stays pressed in
    // until the release, which raises the frame.
    PictureImage* held = toolbar().icon(6);
    const QPoint rest = held->pos();
    test::press(held);
    // The look and the icon's position are separate states: this move changes the first and must
    // leave the second alone.
    test::move(held, {4, 4}, Qt::LeftButton);
    EXPECT_EQ(toolbar().look(6), FrameLook::Hover);
    EXPECT_NE(held->pos(), rest);
    test::release(held);
    EXPECT_EQ(toolbar().look(6), FrameLook::Raised);
    EXPECT_EQ(held->pos(), rest);
}
