#include "app/MainWindow.h"

#include "app/AppInfo.h"
#include "app/Artwork.h"
#include "app/BgrColor.h"
#include "app/ControlPanel.h"
#include "app/PictureButton.h"
#include "app/Twips.h"
#include "support/MouseEvents.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace orvante;

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    Artwork art{Artwork::defaultFolder()};
    MainWindow window{art};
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
    EXPECT_EQ(window.staffContainer(1)->objectName(), "Picture3");
    EXPECT_EQ(window.staffContainer(3)->objectName(), "Picture1");
}

TEST_F(MainWindowTest, PanelsFollowTheEdgesAndNothingElseMoves) {
    window.show();
    window.resize(window.width() + 100, window.height() + 60);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.controlPanel().width(), window.centralWidget()->width());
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
        {"File", "-", ""},
        {"File", "Exit", "mnuExit"},
        {"Play", "Play", "mnuPlayScore"},
        {"Play", "Play Note C4", "mnuPlayNoteC4"},
        {"Play", "Stop Playing", "mnuStop"},
        {"Play", "All Sound Off", "mnuAllSoundOff"},
        {"Record", "Record", "mnuPlayRecord"},
        {"Help", "Help File", "mnuHelpFile"},
        {"Help", "Copyright", "mnuCopyright"},
        {"Help", "brisal Homepage", "mnuHomepage"},
    };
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
    const Case cases[] = {{1, "mnuOpenfile"},
                          {2, "mnuPlayScore"},
                          {3, "mnuStop"},
                          {4, "mnuSaveAs"},
                          {6, "mnuPlayRecord"}};
    for (const Case& c : cases) {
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
    window.show();
    window.close();
    EXPECT_EQ(closing.count(), 1);
}

TEST_F(MainWindowTest, ExitClosesEveryOtherWindowWithoutRunningTheirHandlers) {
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

    test::press(window.controlPanel().toolbar().icon(7));
    test::release(window.controlPanel().toolbar().icon(7));

    EXPECT_EQ(closing.count(), 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(other.isVisible());
    EXPECT_EQ(other.closeEvents, 0);
}
