#include "WestonDesktop.h"
#include "app/AppInfo.h"
#include "app/StartWindow.h"
#include "e2e/DesktopTest.h"
#include "guidance/ui/WindowShape.h"
#include "look/Artwork.h"
#include "look/Twips.h"
#include "recording/ui/RecordWindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <csignal>
#include <iostream>

namespace orvante::e2e {
namespace {

// Qt draws the frame of a framed window itself where the compositor draws none: a title bar
// above the client area, a thin border on the other sides, the close box near the top-right
// corner.
constexpr int kFrameTop = 30;
constexpr int kFrameSide = 3;
const QPoint kCloseBoxFromTopRight(-16, 14);

const QString kTopLevel = QStringLiteral("xdg_toplevel");
const QString kPopup = QStringLiteral("xdg_popup");

// How a window shows on the screen against its shape: the pixels outside the shape that are not
// the desktop (the window painted there), and those inside that are (it did not).
struct ShapeOnScreen {
    int outside = 0;
    int paintedOutside = 0;
    int inside = 0;
    int desktopInside = 0;
};

ShapeOnScreen compare(const QImage& screen, const QRect& window, const QRegion& shape) {
    ShapeOnScreen seen;
    for (int y = 0; y < window.height(); ++y) {
        for (int x = 0; x < window.width(); ++x) {
            const bool desktop =
                screen.pixel(window.x() + x, window.y() + y) == WestonDesktop::kDesktopColour;
            if (shape.contains(QPoint(x, y))) {
                ++seen.inside;
                seen.desktopInside += desktop ? 1 : 0;
            } else {
                ++seen.outside;
                seen.paintedOutside += desktop ? 0 : 1;
            }
        }
    }
    return seen;
}

// Screenshots until the window is drawn inside its shape (it paints once it is shown), at most
// `timeoutMs`; the last comparison.
ShapeOnScreen waitForShapeOnScreen(const WestonDesktop& desktop, const QRect& window,
                                   const QRegion& shape, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    ShapeOnScreen seen;
    do {
        const QImage shot = desktop.screenshot();
        if (!shot.isNull()) {
            seen = compare(shot, window, shape);
            if (seen.desktopInside == 0) {
                break;
            }
        }
        QThread::msleep(100);
    } while (clock.elapsed() < timeoutMs);
    return seen;
}

// The program native on a private weston, each test with its own home, runtime folder and socket.
class WaylandDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_home.isValid());
        for (const char* folder : {"run", "config", "cache", "data"}) {
            ASSERT_TRUE(QDir(m_home.path()).mkpath(QLatin1String(folder)));
        }
        QFile::setPermissions(m_home.filePath(QStringLiteral("run")), QFileDevice::ReadOwner |
                                                                          QFileDevice::WriteOwner |
                                                                          QFileDevice::ExeOwner);
    }

    void TearDown() override {
        for (const auto& run : m_runs) {
            if (HasFailure() && !run->output().isEmpty()) {
                std::cerr << "--- program output ---\n" << run->output().toStdString() << '\n';
            }
        }
        m_runs.clear();
        if (HasFailure() && m_weston) {
            std::cerr << "--- weston ---\n" << m_weston->log().toStdString() << '\n';
        }
        m_weston.reset();
        m_display.reset();
    }

    // Headless: no input at all. With input: weston's output is a window of a private X server,
    // whose pointer and keyboard xdotool drives.
    void startDesktop(bool withInput) {
        QString xDisplay;
        if (withInput) {
            m_display = std::make_unique<VirtualDisplay>();
            ASSERT_TRUE(m_display->isRunning()) << m_display->error().toStdString();
            ASSERT_EQ(QSize(VirtualDisplay::kWidth, VirtualDisplay::kHeight),
                      QSize(WestonDesktop::kWidth, WestonDesktop::kHeight));
            m_xdo = std::make_unique<XDoTool>(m_display->name());
            xDisplay = m_display->name();
        }
        m_weston =
            std::make_unique<WestonDesktop>(m_home.filePath(QStringLiteral("run")), xDisplay);
        ASSERT_TRUE(m_weston->isRunning()) << m_weston->error().toStdString();
    }

    ProgramRun& startProgram(const QStringList& arguments) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name :
             {"SDL_AUDIODRIVER", "PULSE_SERVER", "PIPEWIRE_REMOTE", "DBUS_SESSION_BUS_ADDRESS",
              "SESSION_MANAGER", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
              "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_FONT_DPI", "QT_STYLE_OVERRIDE", "XAUTHORITY",
              "QT_WAYLAND_DISABLE_WINDOWDECORATION", "QT_WAYLAND_SHELL_INTEGRATION"}) {
            environment.remove(QLatin1String(name));
        }
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           m_home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"),
                           m_home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"),
                           m_home.filePath(QStringLiteral("data")));
        m_weston->addTo(environment); // also the runtime folder: the weston's
        const QString log =
            m_home.filePath(QStringLiteral("program-%1.log").arg(m_runs.size() + 1));
        m_runs.push_back(std::make_unique<ProgramRun>(environment, log));
        EXPECT_TRUE(m_runs.back()->start(arguments)) << ProgramRun::programPath().toStdString();
        return *m_runs.back();
    }

    // SIGTERM, as a logout sends it: the program ends by itself, normally.
    void expectCleanEndOnTerm(ProgramRun& run) {
        ASSERT_TRUE(run.isRunning()) << "the program has ended before";
        ::kill(static_cast<pid_t>(run.pid()), SIGTERM);
        ASSERT_TRUE(run.waitForExit(kExitTimeoutMs)) << "SIGTERM did not end the program";
        EXPECT_TRUE(run.exitedNormally());
        EXPECT_EQ(run.exitCode(), 0);
    }

    QTemporaryDir m_home;
    std::unique_ptr<VirtualDisplay> m_display;
    std::unique_ptr<XDoTool> m_xdo;
    std::unique_ptr<WestonDesktop> m_weston;
    std::vector<std::unique_ptr<ProgramRun>> m_runs;
};

// On a headless Wayland desktop the start window shows the desktop wherever its picture is white
// (its shape is painted, not only taken for clicks), the windows carry the desktop entry's name as
// their app id, and SIGTERM ends the program normally.
TEST_F(WaylandDesktopTest, StartWindowShowsTheDesktopAtItsCornersAndTheWindowsCarryTheAppId) {
    startDesktop(false);
    ProgramRun& run = startProgram({QStringLiteral("--start-wait"), QStringLiteral("4000")});
    const auto start =
        m_weston->waitForView(run.pid(), kTopLevel, AppInfo::startCaption(), kWindowTimeoutMs);
    ASSERT_TRUE(start.has_value()) << "the start window did not appear";
    EXPECT_EQ(start->appId.toStdString(), AppInfo::desktopFileName().toStdString());
    ASSERT_EQ(start->geometry.size(),
              twipsSize(StartWindow::kWidthTwips, StartWindow::kHeightTwips));

    Artwork art(Artwork::defaultFolder());
    const QRegion shape = MakeWindowRegion(StartWindow(art, {}, {}).shapePicture());
    const ShapeOnScreen seen = waitForShapeOnScreen(*m_weston, start->geometry, shape, 2000);
    ASSERT_GT(seen.outside, 1000) << "the picture has no white to cut";
    EXPECT_EQ(seen.paintedOutside, 0) << "of " << seen.outside << " pixels outside the shape";
    EXPECT_EQ(seen.desktopInside, 0) << "of " << seen.inside << " pixels inside the shape";

    const auto main =
        m_weston->waitForView(run.pid(), kTopLevel, AppInfo::mainCaption(), kWindowTimeoutMs);
    ASSERT_TRUE(main.has_value()) << "the main window did not follow the start window";
    EXPECT_EQ(main->appId.toStdString(), AppInfo::desktopFileName().toStdString());
    expectCleanEndOnTerm(run);
}

// With a pointer: the menus open, the Record menu opens the recording window, which is shaped,
// moves by its background and stays open when the main window closes.
TEST_F(WaylandDesktopTest, MenusOpenTheRecordingWindowWhichOutlivesTheMainWindow) {
    startDesktop(true);
    ProgramRun& run = startProgram({QStringLiteral("--start-wait"), QStringLiteral("0")});
    const auto main =
        m_weston->waitForView(run.pid(), kTopLevel, AppInfo::mainCaption(), kWindowTimeoutMs);
    ASSERT_TRUE(main.has_value()) << "the main window did not appear";
    const QPoint client = main->geometry.topLeft() + QPoint(kFrameSide, kFrameTop);

    // File, the first menu of the bar, at its left end, opens below it. The first click may come
    // before the window takes the pointer: a few tries.
    const QPoint file = client + QPoint(14, 10);
    std::optional<WestonView> menu;
    for (int attempt = 0; attempt < 3 && !menu; ++attempt) {
        ASSERT_TRUE(m_xdo->click(file));
        menu = m_weston->waitForView(run.pid(), kPopup, {}, 3000);
    }
    ASSERT_TRUE(menu.has_value()) << "the File menu did not open";
    EXPECT_GE(menu->geometry.top(), file.y());
    EXPECT_LE(menu->geometry.left(), file.x());

    // With a menu open, the pointer moved along the bar opens the menu under it; each menu opens
    // at the left end of its title. The third is Record: its first item (of two) opens the
    // recording window.
    QPoint pointer = file;
    const auto nextMenu = [&](const WestonView& shown) -> std::optional<WestonView> {
        while (pointer.x() < client.x() + 400) {
            pointer += QPoint(8, 0);
            if (!m_xdo->move(pointer)) {
                return std::nullopt;
            }
            QElapsedTimer clock;
            clock.start();
            do {
                for (const WestonView& v : m_weston->viewsOf(run.pid())) {
                    if (v.role == kPopup && v.geometry.left() > shown.geometry.left()) {
                        return v;
                    }
                }
            } while (clock.elapsed() < 300);
        }
        return std::nullopt;
    };
    const auto playMenu = nextMenu(*menu);
    ASSERT_TRUE(playMenu.has_value()) << "the Play menu did not open";
    const auto recordMenu = nextMenu(*playMenu);
    ASSERT_TRUE(recordMenu.has_value()) << "the Record menu did not open";
    ASSERT_TRUE(
        m_xdo->click(recordMenu->geometry.center() - QPoint(0, recordMenu->geometry.height() / 4)));
    const QString recordTitle = QStringLiteral("Recording Studio");
    const auto record = m_weston->waitForView(run.pid(), kTopLevel, recordTitle, kWindowTimeoutMs);
    ASSERT_TRUE(record.has_value()) << "Record did not open the recording window";
    EXPECT_EQ(record->appId.toStdString(), AppInfo::desktopFileName().toStdString());
    const QSize size = twipsSize(RecordWindow::kWidthTwips, RecordWindow::kHeightTwips);
    ASSERT_EQ(record->geometry.size(), size);

    // Dragged by its background onto bare desktop beside the main window, its corners show the
    // desktop.
    const QRect area(0, 0, WestonDesktop::kWidth, WestonDesktop::kHeight);
    const QRect beside = main->geometry.adjusted(-16, -16, 16, 16);
    const QPoint target(beside.left() - area.left() > area.right() - beside.right()
                            ? area.left() + 16
                            : area.right() - 16 - size.width(),
                        beside.top() - area.top() > area.bottom() - beside.bottom()
                            ? area.top() + 16
                            : area.bottom() - 16 - size.height());
    const QPoint grip = centreOf(record->geometry.topLeft(), {1500, 620, 400, 150});
    ASSERT_TRUE(m_xdo->drag(grip, grip + target - record->geometry.topLeft()));
    QElapsedTimer clock;
    clock.start();
    auto moved = m_weston->waitForView(run.pid(), kTopLevel, recordTitle, 1000);
    while (moved && moved->geometry.topLeft() != target && clock.elapsed() < kWindowTimeoutMs) {
        QThread::msleep(100);
        moved = m_weston->waitForView(run.pid(), kTopLevel, recordTitle, 1000);
    }
    ASSERT_TRUE(moved.has_value());
    ASSERT_EQ(moved->geometry.topLeft(), target) << "the recording window did not follow";
    Artwork art(Artwork::defaultFolder());
    const QRegion shape =
        MakeWindowRegion(art.picture(QStringLiteral("record-window")).toImage(size));
    const ShapeOnScreen seen = waitForShapeOnScreen(*m_weston, moved->geometry, shape, 2000);
    ASSERT_GT(seen.outside, 100) << "the picture has no white to cut";
    EXPECT_EQ(seen.paintedOutside, 0) << "of " << seen.outside << " pixels outside the shape";

    // The main window's close box: it goes, the recording window and the program stay.
    const auto mainNow =
        m_weston->waitForView(run.pid(), kTopLevel, AppInfo::mainCaption(), kWindowTimeoutMs);
    ASSERT_TRUE(mainNow.has_value());
    ASSERT_TRUE(m_xdo->click(mainNow->geometry.topRight() + kCloseBoxFromTopRight));
    clock.restart();
    while (m_weston->waitForView(run.pid(), kTopLevel, AppInfo::mainCaption(), 0) &&
           clock.elapsed() < kWindowTimeoutMs) {
        QThread::msleep(100);
    }
    ASSERT_FALSE(m_weston->waitForView(run.pid(), kTopLevel, AppInfo::mainCaption(), 0))
        << "the main window did not close";
    QThread::msleep(1500);
    ASSERT_TRUE(run.isRunning()) << "the program ended with the main window";
    EXPECT_TRUE(m_weston->waitForView(run.pid(), kTopLevel, recordTitle, 0).has_value())
        << "the recording window went with the main window";
    expectCleanEndOnTerm(run);
}

} // namespace
} // namespace orvante::e2e
