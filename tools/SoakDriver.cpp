// Soak run of the whole main window on the real sound system (the null clock when there is no
// sound device): many Play/Stop cycles and many recordings of a short score, printing the
// process's resident memory along the way and every error met. Run by scripts/soak.sh.
//   SoakDriver [--cycles N] [--recordings N]
#include "app/ControlPanel.h"
#include "app/ProgramWindow.h"
#include "files/UserPrompt.h"
#include "look/Artwork.h"
#include "playback/ScorePlayer.h"
#include "recording/RecordingStudio.h"
#include "recording/ui/RecordWindow.h"
#include "recording/ui/RecordWindowLauncher.h"
#include "score/PitchGrid.h"
#include "score/ScoreDocument.h"
#include "sound/SoundSystem.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <functional>

using namespace orvante;

namespace {

// Message boxes are not shown; each one counts as an error.
class PrintingPrompt : public UserPrompt {
public:
    void tell(const QString& text, Icon) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        ++messages;
    }
    bool askYesNo(const QString& text, const QString&, Answer) override {
        std::fprintf(stderr, "question: %s\n", qPrintable(text));
        ++messages;
        return false;
    }
    int messages = 0;
};

// The resident and peak resident memory of this process in KiB, from /proc/self/status.
QString memoryLine() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return QStringLiteral("(no /proc/self/status)");
    }
    QString rss;
    QString hwm;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            rss = QString::fromLatin1(line.mid(6)).simplified();
        } else if (line.startsWith("VmHWM:")) {
            hwm = QString::fromLatin1(line.mid(6)).simplified();
        }
    }
    return QStringLiteral("VmRSS %1, VmHWM %2").arg(rss, hwm);
}

void report(const char* stage) {
    std::printf("%-24s %s\n", stage, qPrintable(memoryLine()));
    std::fflush(stdout);
}

// Runs the event loop until `done` or the time is up; false on time-out.
bool runUntil(const std::function<bool()>& done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

void runFor(int ms) {
    runUntil([] { return false; }, ms);
}

void click(QWidget* widget) {
    const QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

int argument(const QStringList& args, const QString& name, int fallback) {
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const int cycles = argument(args, QStringLiteral("--cycles"), 1000);
    const int recordings = argument(args, QStringLiteral("--recordings"), 100);
    // The program's own files are in the build folder, one above this program.
    QDir::setCurrent(QApplication::applicationDirPath() + QStringLiteral("/.."));

    report("start");
    SoundSystem sound;
    std::printf("sound output: %s\n", qPrintable(sound.outputName()));
    Artwork art(Artwork::defaultFolder());
    PrintingPrompt prompt;
    ProgramWindow program(art, sound.midiPort(), sound.mediaControl(), &prompt);
    program.load();
    MainWindow& window = program.window();
    ScorePlayer& player = program.playback().player();
    report("window loaded");

    // A short score: four columns of voice 1 at a quick tempo, the selection ending at column 4.
    ScoreDocument& document = window.document();
    for (int column = 1; column <= 4; ++column) {
        document.score().setHeadTop(1, column, PitchGrid::HeadTopOf(4 + column));
    }
    document.Text6().setText(QStringLiteral("20"));
    document.Text4().setText(QStringLiteral("4"));
    window.controlPanel().fileNameBox()->setText(QStringLiteral("SOAK.SNG"));

    int errors = 0;
    QAction* play = window.action(QStringLiteral("mnuPlayScore"));
    QAction* stop = window.action(QStringLiteral("mnuStop"));
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        play->trigger();
        if (!player.timerEnabled()) {
            std::fprintf(stderr, "cycle %d: the player did not start\n", cycle);
            ++errors;
        }
        runFor(20 + cycle % 40); // stops land at varied points of the score
        stop->trigger();
        if (!runUntil([&] { return !player.timerEnabled(); }, 2000)) {
            std::fprintf(stderr, "cycle %d: the player did not stop\n", cycle);
            ++errors;
        }
        if (cycle % 100 == 0) {
            report(qPrintable(QStringLiteral("after %1 play/stop").arg(cycle)));
        }
    }

    QTemporaryDir dir;
    const QString take = dir.filePath(QStringLiteral("take.wav"));
    RecordWindow* record = program.recording().launcher().open();
    QWidget* toggle = record->findChild<QWidget*>(QStringLiteral("Label1"));
    RecordingStudio& studio = record->studio();
    for (int n = 1; n <= recordings; ++n) {
        QFile::remove(take);
        studio.setFileText(take);
        click(toggle);
        if (!studio.watchEnabled()) {
            std::fprintf(stderr, "recording %d: did not start\n", n);
            ++errors;
            continue;
        }
        // The score recording saves itself when the player reaches column 4.
        if (!runUntil([&] { return !studio.watchEnabled(); }, 5000)) {
            std::fprintf(stderr, "recording %d: did not end by itself\n", n);
            ++errors;
            click(toggle);
            runUntil([&] { return !studio.watchEnabled(); }, 1000);
        }
        if (QFileInfo(take).size() <= 44) {
            std::fprintf(stderr, "recording %d: no sound saved (%lld bytes)\n", n,
                         static_cast<long long>(QFileInfo(take).size()));
            ++errors;
        }
        if (n % 10 == 0) {
            report(qPrintable(QStringLiteral("after %1 recordings").arg(n)));
        }
    }
    record->close();
    runFor(50);
    report("end");
    errors += prompt.messages;
    std::printf("errors: %d\n", errors);
    window.close();
    return errors == 0 ? 0 : 1;
}
