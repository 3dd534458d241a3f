/*
 * Gives each end-to-end test a private desktop and drives the program on it as a user would. SetUp
 * makes the folders, then the display, then the input tool and X connection that need its name.
 * startProgram launches a run in the environment built from these, so a sound server has to be
 * started before the program that is to play through it. The remaining helpers find windows by
 * title and click at places worked out from their geometry. m_runs owns every run until TearDown.
 */
#include "DesktopTest.h"

#include "app/AppInfo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <iostream>

namespace orvante::e2e {

QString exactName(const QString& caption) {
    QString pattern = QStringLiteral("^");
    for (const QChar c : caption) {
        // Escaped characters match themselves: "Tune (1)" becomes "^Tune \(1\)$", where bare
        // parentheses would form a group and miss the title.
        if (QStringLiteral(".[]()*+?{}|^$\\").contains(c)) {
            pattern += QLatin1Char('\\');
        }
        pattern += c;
    }
    return pattern + QLatin1Char('$');
}

bool waitForFile(const QString& path, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // Looks before checking the clock, so a file already there counts even with a timeout of 0.
    // Existing does not mean completely written; waitForContents covers that.
    while (!QFile::exists(path)) {
        if (clock.elapsed() > timeoutMs) {
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray waitForContents(const QString& path, const QByteArray& expected, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    QByteArray contents = contentsOf(path);
    // Reads the whole file afresh each round, since a writer may be half done. After a timeout the
    // last contents read are returned, so a failing comparison can show them.
    while (contents != expected && clock.elapsed() < timeoutMs) {
        QThread::msleep(50);
        contents = contentsOf(path);
    }
    return contents;
}

void DesktopTest::SetUp() {
    // A failed ASSERT leaves SetUp at once. GoogleTest then skips the test body but still calls
    // TearDown, so members may be unset there.
    ASSERT_TRUE(m_home.isValid());
    for (const char* folder : {"run", "config", "cache", "data", "state", "out"}) {
        ASSERT_TRUE(QDir(m_home.path()).mkpath(QLatin1String(folder)));
    }
    // The XDG rules want the runtime folder open to its owner alone (0700).
    QFile::setPermissions(m_home.filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_display = std::make_unique<VirtualDisplay>();
    ASSERT_TRUE(m_display->isRunning()) << m_display->error().toStdString();
    m_xdo = std::make_unique<XDoTool>(m_display->name());
    m_x = std::make_unique<XConnection>(m_display->name());
    ASSERT_TRUE(m_x->isOpen());
    // A harmless command that shows early whether the tool can be run, before a missing window
    // gets the blame.
    ASSERT_TRUE(m_xdo->run({QStringLiteral("version")}).has_value())
        << "xdotool is not installed (scripts/bootstrap.sh installs it)";
}

void DesktopTest::TearDown() {
    // Every program goes before its display; their logs help when something failed.
    for (const auto& run : m_runs) {
        if (HasFailure() && !run->output().isEmpty()) {
            std::cerr << "--- program output ---\n" << run->output().toStdString() << '\n';
        }
    }
    // Destroying a run kills its program if it is still going, so the logs are read before this.
    m_runs.clear();
    m_sound.reset();
    m_x.reset();
    m_display.reset();
}

void DesktopTest::startSoundServer(test::SoundServer::Kind kind) {
    m_sound = test::SoundServer::start(kind);
    ASSERT_TRUE(m_sound->isRunning()) << m_sound->error().toStdString();
}

QProcessEnvironment DesktopTest::programEnvironment() const {
    // Starting from the test's own environment keeps PATH and the like; only the names below are
    // removed or replaced.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Nothing of the real session: no sound server or driver choice, no other display, no
    // scaling of the layout.
    for (const char* name :
         {"SDL_AUDIODRIVER", "PULSE_SERVER", "PIPEWIRE_REMOTE", "WAYLAND_DISPLAY",
          "DBUS_SESSION_BUS_ADDRESS", "SESSION_MANAGER", "QT_SCALE_FACTOR",
          "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_FONT_DPI",
          "QT_STYLE_OVERRIDE", "XAUTHORITY"}) {
        environment.remove(QLatin1String(name));
    }
    environment.insert(QStringLiteral("DISPLAY"), m_display->name());
    // Holds Qt to X11, the only kind of window xdotool can find and click.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("run")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       m_home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), m_home.filePath(QStringLiteral("state")));
    if (m_sound) {
        // Comes after the removals above, so that nothing the server adds is stripped again.
        m_sound->addTo(environment);
    }
    return environment;
}

ProgramRun& DesktopTest::startProgram(const QStringList& arguments) {
    // Numbered before the run is added: the first program logs to program-1.log, the second to
    // program-2.log.
    const QString log = m_home.filePath(QStringLiteral("program-%1.log").arg(m_runs.size() + 1));
    m_runs.push_back(std::make_unique<ProgramRun>(programEnvironment(), log));
    // The reference outlives later starts: a growing vector moves the pointers, not the runs they
    // own.
    ProgramRun& run = *m_runs.back();
    EXPECT_TRUE(run.start(arguments)) << ProgramRun::programPath().toStdString();
    return run;
}

WindowId DesktopTest::startAndWaitForMainWindow(int startWaitMs) {
    startProgram({QStringLiteral("--start-wait"), QString::number(startWaitMs)});
    return m_xdo->waitForWindow(mainWindowPattern(), kWindowTimeoutMs).value_or(0);
}

std::optional<MainWindowPlaces> DesktopTest::startAndPlaceMainWindow(WindowId* main) {
    const WindowId window = startAndWaitForMainWindow();
    // Set even on failure, when the caller receives 0.
    if (main)
        *main = window;
    const auto geometry = window != 0 ? m_xdo->geometry(window) : std::nullopt;
    return geometry ? std::optional<MainWindowPlaces>(*geometry) : std::nullopt;
}

QString DesktopTest::stateFolder() const {
    // Follows from XDG_STATE_HOME in programEnvironment; the two must change together.
    return m_home.filePath(QStringLiteral("state/orvante"));
}

QString DesktopTest::mainWindowPattern() const {
    return exactName(AppInfo::mainCaption());
}

} // namespace orvante::e2e

namespace orvante::e2e {

bool DesktopTest::saveScoreAs(const MainWindowPlaces& places, const QString& path) {
    if (!m_xdo->click(places.toolbarButton(4))) {
        return false;
    }
    const auto dialog =
        m_xdo->waitForWindow(exactName(QStringLiteral("Save As")), kWindowTimeoutMs);
    const auto geometry = dialog ? m_xdo->geometry(*dialog) : std::nullopt;
    // The chain stops at the first failure, so OK is not clicked unless the path was typed. True
    // means the input went out; the file itself may still have to be waited for.
    return geometry &&
           m_xdo->replaceText(centreOf(geometry->topLeft(), DialogPlaces::kPathBox), path) &&
           m_xdo->click(centreOf(geometry->topLeft(), DialogPlaces::kOk));
}

std::optional<QRect> DesktopTest::openRecordWindow(const MainWindowPlaces& places) {
    if (!m_xdo->click(places.toolbarButton(6))) {
        return std::nullopt;
    }
    const auto record =
        m_xdo->waitForWindow(exactName(QStringLiteral("Recording Studio")), kWindowTimeoutMs);
    return record ? m_xdo->geometry(*record) : std::nullopt;
}

bool DesktopTest::openMenuAt(const MainWindowPlaces& places, int menu, int item) {
    // The menu bar lies above the client area, hence the negative y: with a bar 24 pixels high the
    // click lands 12 above the client's top and 8 in from its left.
    if (!m_xdo->click(places.client() + QPoint(8, -places.menuBarHeight() / 2))) {
        return false;
    }
    // Gives the menu time to open, as keys sent too early could miss it.
    QThread::msleep(300);
    for (int i = 0; i < menu; ++i) {
        if (!m_xdo->key(QStringLiteral("Right"))) {
            return false;
        }
    }
    // Counts from 1 because the first item is already current: menu 1, item 2 takes one Right and
    // one Down.
    for (int i = 1; i < item; ++i) {
        if (!m_xdo->key(QStringLiteral("Down"))) {
            return false;
        }
    }
    return true;
}

bool DesktopTest::chooseFromMenu(const MainWindowPlaces& places, int menu, int item) {
    // Return is sent only after every step succeeded, so a broken walk through the menus does not
    // choose some other item.
    return openMenuAt(places, menu, item) && m_xdo->key(QStringLiteral("Return"));
}

} // namespace orvante::e2e
