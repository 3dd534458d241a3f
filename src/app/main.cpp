#include "app/AppInfo.h"
#include "app/BusAutolaunch.h"
#include "app/ControlPanel.h"
#include "app/ProgramWindow.h"
#include "app/SingleInstance.h"
#include "app/StartOptions.h"
#include "app/StartWindow.h"
#include "files/ProgramFolder.h"
#include "guidance/ui/MessagePanel.h"
#include "look/Artwork.h"
#include "media/MediaControl.h"
#include "playback/PlaybackCommandLine.h"
#include "recording/UnfinishedTakes.h"
#include "sound/SoundSystem.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTimer>
#include <QUrl>
#include <cstdio>

using namespace orvante;

namespace {

// What the options answer with, on one line or more, ending in one line break.
void printMessage(const StartOptions& options) {
    QString text = options.message;
    if (!text.endsWith(QLatin1Char('\n'))) {
        text += QLatin1Char('\n');
    }
    std::fputs(qPrintable(text), options.ok ? stdout : stderr);
}

} // namespace

int main(int argc, char** argv) {
    // Before any thread: a session bus that cannot exist is not looked for by forking.
    AvoidFutileBusAutolaunch();

    // "orvante render ..." and "orvante export-midi ...": no window.
    if (const auto code = orvante::RunPlaybackCommandLine(argc, argv)) {
        return *code;
    }

    // --help, --version and a wrong option are answered before a window system is needed, so
    // they work on a terminal without a display.
    {
        QCoreApplication commandLine(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("orvante"));
        QCoreApplication::setApplicationVersion(QStringLiteral(ORVANTE_VERSION));
        const StartOptions early = StartOptions::parse(QCoreApplication::arguments());
        if (!early.ok || early.exitNow) {
            printMessage(early);
            return early.ok ? 0 : 2;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(AppInfo::title());
    QApplication::setApplicationVersion(QStringLiteral(ORVANTE_VERSION));
    // Every window is the desktop entry's: the app id on Wayland. On X11 the windows' class
    // stays the program's file name and title ("orvante", "ORVANTE").
    QGuiApplication::setDesktopFileName(AppInfo::desktopFileName());
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    // Before the program's folder becomes the current one: file names are taken from here.
    const StartOptions options =
        StartOptions::parse(QApplication::arguments(), QDir::currentPath());
    if (!options.ok || options.exitNow) {
        printMessage(options);
        return options.ok ? 0 : 2;
    }
    for (const QString& ignored : options.ignoredFiles) {
        std::fprintf(stderr, "orvante: one file opens at a time; %s is not opened\n",
                     qPrintable(ignored));
    }

    // A second start while one runs ends here, silently: nothing shown, no media command.
    SingleInstance instance;
    if (!instance.acquire()) {
        return 0;
    }

    SoundSystem sound;
    MediaControl& media = sound.mediaControl();
    media.StopAllMedia(); // devices an earlier run may have left open

    // The program's own files: beside the program in a build folder, else the installed data.
    const QString folder = programFolder();
    QDir::setCurrent(folder);
    // The user's own files start here: the program's folder, or the music folder when the
    // program's folder is not writable (an installed program).
    const QString userFolder =
        userFilesFolderFor(folder, QStandardPaths::writableLocation(QStandardPaths::MusicLocation));
    Artwork art(Artwork::defaultFolder());
    QApplication::setWindowIcon(QIcon(art.folder() + QStringLiteral("/window-icon.svg")));

    auto start = std::make_unique<StartWindow>(
        art, [&media](const QString& command) { media.MciCommand(command); },
        [](const QString& address) { QDesktopServices::openUrl(QUrl(address)); });
    start->present(folder, options.startWaitMs);

    // The main window with the player, the recording studio, the score file commands and the
    // exports.
    ProgramWindow program(art, sound.midiPort(), media, nullptr, userFolder);
    UnfinishedTakes takes(UnfinishedTakes::defaultListFile());
    program.recording().setUnfinishedTakes(&takes);
    // "Record Sound Input": the system's default input, looked for now without waiting.
    program.recording().setSoundInput(&sound.soundInput());
    program.load(start.get());
    // Logout, shutdown, kill and Ctrl+C close the window as its Exit does. Until here they end
    // the program at once: there is nothing to save yet.
    program.endOnExitSignals();
    start.reset();
    // Where a recording a crash or a kill cut off is, told once.
    QTimer::singleShot(0, &program.recording(),
                       [&program] { program.recording().tellLeftOverTakes(); });
    if (!options.openFile.isEmpty()) {
        // After start-up, as the Open dialog's OK would open it.
        QTimer::singleShot(0, &program.files(), [&program, &options] {
            program.files().openNamedFile(options.openFile);
        });
    }

    // A sound device lost during the run (its sound server ended): the message panel says so
    // and the log keeps it; the next Play tries the device again.
    MessagePanel* panel = program.window().controlPanel().messagePanel();
    sound.setOutputMessages([panel](const QString& text) {
        std::fprintf(stderr, "orvante: %s\n", qPrintable(text));
        QMetaObject::invokeMethod(
            panel, [panel, text] { panel->showMessage(text); }, Qt::QueuedConnection);
    });
    QObject::connect(program.window().action(QStringLiteral("mnuPlayScore")), &QAction::triggered,
                     [&sound] { sound.retryLostOutput(); });

    const int code = QApplication::exec();
    sound.setOutputMessages({}); // the panel goes before the sound system
    return code;
}
