#pragma once

#include "ProgramRun.h"
#include "ScreenPlaces.h"
#include "VirtualDisplay.h"
#include "XConnection.h"
#include "XDoTool.h"
#include "support/SoundServer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace orvante::e2e {

// Bounds of every wait: generous for a loaded two-core machine or a sanitizer build, never
// endless.
inline constexpr int kWindowTimeoutMs = 30000;
inline constexpr int kFileTimeoutMs = 20000;
inline constexpr int kExitTimeoutMs = 15000;

// A regular expression matching exactly `caption` (for xdotool's window search).
QString exactName(const QString& caption);

// Waits at most `timeoutMs` for a file to exist; true when it does.
bool waitForFile(const QString& path, int timeoutMs);
// A file's bytes (none when it cannot be read).
QByteArray contentsOf(const QString& path);
// Waits at most `timeoutMs` for the file to hold `expected`; its contents at the end.
QByteArray waitForContents(const QString& path, const QByteArray& expected, int timeoutMs);

// Each test gets its own X server and its own user: a private home and runtime folder, so the
// per-user single-instance lock and any settings never touch the real user's, and no sound
// server is found (the program must fall back to its own clock) unless the test starts its own.
class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts a private sound server of this kind that programs started from now on play through.
    void startSoundServer(test::SoundServer::Kind kind = test::SoundServer::Kind::PulseAudio);

    // The environment a program started on the test's display gets.
    QProcessEnvironment programEnvironment() const;
    // Starts the program with `arguments` (its log goes beside the private home).
    ProgramRun& startProgram(const QStringList& arguments);
    // Starts it with the start window's wait shortened to `startWaitMs` and waits for its main
    // window; 0 when it did not appear.
    WindowId startAndWaitForMainWindow(int startWaitMs = 200);
    // The same, and where the main window's parts are on the screen; nullopt when it did not
    // appear. `main` receives the window when given.
    std::optional<MainWindowPlaces> startAndPlaceMainWindow(WindowId* main = nullptr);

    QString mainWindowPattern() const;
    // The program's state folder in the private home (the unsaved work, the unfinished takes).
    QString stateFolder() const;

    // Save As from toolbar button 4: the full path typed into the dialog's path box, then OK.
    // False when the dialog did not appear or an input step failed.
    bool saveScoreAs(const MainWindowPlaces& places, const QString& path);
    // The recording window opened by toolbar button 6: its geometry, nullopt when it did not
    // appear.
    std::optional<QRect> openRecordWindow(const MainWindowPlaces& places);
    // Opens menu `menu` of the menu bar (0 File, 1 Play, 2 Record) with its item `item`
    // (1-based) current: a click on the first title opens File, each Right moves on to the next
    // menu with its first item current, Down to the next item. (Without a window manager the
    // menu bar takes no bare Alt.)
    bool openMenuAt(const MainWindowPlaces& places, int menu, int item);
    // The same, and Return chooses the item.
    bool chooseFromMenu(const MainWindowPlaces& places, int menu, int item);

    QTemporaryDir m_home;
    std::unique_ptr<VirtualDisplay> m_display;
    std::unique_ptr<XDoTool> m_xdo;
    std::unique_ptr<XConnection> m_x;
    std::vector<std::unique_ptr<ProgramRun>> m_runs;
    std::unique_ptr<test::SoundServer> m_sound;
};

} // namespace orvante::e2e
