/*
 * Drives the mouse and keyboard and looks up windows by starting a separate xdotool process for
 * each command. All of it passes through one function, which sets the display, limits the time and
 * turns any failure into nullopt. The object keeps only the display name, so what lasts between
 * calls, such as pointer position and focus, lives in the X server. Success means that xdotool
 * ended with exit code 0, not that the program under test has already reacted; callers wait for
 * the effect themselves.
 */
#include "XDoTool.h"

#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <utility>

namespace orvante::e2e {

XDoTool::XDoTool(QString display) : m_display(std::move(display)) {}

// The time-out covers only the run itself. Starting and ending after a kill may each take up to 5
// s more, so the default 10 s can become 20 s.
std::optional<QString> XDoTool::run(const QStringList& arguments, int timeoutMs) const {
    QProcess xdotool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Replaces an inherited DISPLAY, so the input goes to the chosen display and not to the one
    // the tests were started from.
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    xdotool.setProcessEnvironment(environment);
    xdotool.start(QStringLiteral("xdotool"), arguments);
    if (!xdotool.waitForStarted(5000)) {
        return std::nullopt;
    }
    if (!xdotool.waitForFinished(timeoutMs)) {
        xdotool.kill();
        // Lets the killed process end before the QProcess object is destroyed.
        xdotool.waitForFinished(5000);
        return std::nullopt;
    }
    if (xdotool.exitStatus() != QProcess::NormalExit || xdotool.exitCode() != 0) {
        return std::nullopt;
    }
    // A command that prints nothing gives an empty string, which still counts as success; the bool
    // methods rely on that.
    return QString::fromLocal8Bit(xdotool.readAllStandardOutput());
}

QList<WindowId> XDoTool::visibleWindows(const QString& pattern) const {
    QList<WindowId> windows;
    // Finding nothing is an exit code of 1, which is no failure here.
    const auto found = run({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                            QStringLiteral("--name"), pattern});
    // A search that failed or timed out gives an empty list too, just like one without a match.
    if (found) {
        for (const QString& line : found->split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            bool ok = false;
            const WindowId id = line.trimmed().toULong(&ok);
            if (ok) {
                windows.append(id);
            }
        }
    }
    return windows;
}

std::optional<WindowId> XDoTool::waitForWindow(const QString& pattern, int timeoutMs) const {
    // A search can end early with an error when a window it looks at goes away meanwhile (a
    // start window closing): it is searched again until the time is up.
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // Each search gets only the time that remains: of 5000 ms, 1200 ms after the start, 3800
        // ms. A time-out of 0 returns nullopt without searching.
        const int left = timeoutMs - static_cast<int>(clock.elapsed());
        if (left <= 0) {
            return std::nullopt;
        }
        // With --sync xdotool itself blocks until a window matches, so one search usually covers
        // the whole wait.
        const auto found = run({QStringLiteral("search"), QStringLiteral("--sync"),
                                QStringLiteral("--onlyvisible"), QStringLiteral("--limit"),
                                QStringLiteral("1"), QStringLiteral("--name"), pattern},
                               left);
        bool ok = false;
        const WindowId id =
            found ? found->section(QLatin1Char('\n'), 0, 0).trimmed().toULong(&ok) : 0;
        if (ok) {
            return id;
        }
        // Keeps searches that fail at once from starting processes without a break.
        QThread::msleep(100);
    }
}

std::optional<QRect> XDoTool::geometry(WindowId window) const {
    const auto shell = run(
        {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::number(window)});
    if (!shell) {
        return std::nullopt;
    }
    // Multiline matching lets ^ and $ fit each line of the output. The sign is needed for a window
    // that reaches past the left or top edge, as in X=-5.
    static const QRegularExpression line(QStringLiteral("^(X|Y|WIDTH|HEIGHT)=(-?\\d+)$"),
                                         QRegularExpression::MultilineOption);
    QHash<QString, int> values;
    for (auto match = line.globalMatch(*shell); match.hasNext();) {
        const auto m = match.next();
        values.insert(m.captured(1), m.captured(2).toInt());
    }
    // A missing value would otherwise read as 0 and pass for a real position or size.
    if (values.size() != 4) {
        return std::nullopt;
    }
    return QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                 values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
}

bool XDoTool::move(QPoint screen) const {
    return run({QStringLiteral("mousemove"), QString::number(screen.x()),
                QString::number(screen.y())})
        .has_value();
}

// Both commands go to one process, which runs them in order, so the click follows the move without
// another start in between.
bool XDoTool::click(QPoint screen, int button) const {
    return run({QStringLiteral("mousemove"), QString::number(screen.x()),
                QString::number(screen.y()), QStringLiteral("click"), QString::number(button)})
        .has_value();
}

bool XDoTool::drag(QPoint from, QPoint to) const {
    QStringList arguments{QStringLiteral("mousemove"), QString::number(from.x()),
                          QString::number(from.y()), QStringLiteral("mousedown"),
                          QStringLiteral("1")};
    constexpr int kSteps = 5;
    for (int step = 1; step <= kSteps; ++step) {
        // Multiplying before dividing keeps rounding from adding up and makes the last step land
        // exactly on the end point. From (100, 100) to (160, 190) the first step is (112, 118) and
        // the fifth (160, 190).
        const QPoint at = from + (to - from) * step / kSteps;
        arguments << QStringLiteral("sleep") << QStringLiteral("0.05")
                  << QStringLiteral("mousemove") << QString::number(at.x())
                  << QString::number(at.y());
    }
    // Six pauses of 0.05 s make 0.3 s in all, and the last leaves the final move time to arrive
    // before the release.
    arguments << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mouseup")
              << QStringLiteral("1");
    return run(arguments).has_value();
}

// At about 20 ms a character, a text of some 500 characters uses up the default 10 s of the run.
bool XDoTool::type(const QString& text) const {
    return run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text})
        .has_value();
}

bool XDoTool::key(const QString& keys) const {
    return run({QStringLiteral("key"), keys}).has_value();
}

bool XDoTool::replaceText(QPoint box, const QString& text) const {
    // The order matters: the click gives the box the focus, Ctrl+A selects its text and typing
    // replaces the selection. A failed step stops the rest, so nothing is typed after a failed
    // click.
    return click(box) && key(QStringLiteral("ctrl+a")) && type(text);
}

} // namespace orvante::e2e
