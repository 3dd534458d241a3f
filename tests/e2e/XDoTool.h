#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>

namespace orvante::e2e {

using WindowId = unsigned long;

// The pointer and keyboard of a user, and the window list, through xdotool on one display. Every
// call is bounded: a command that takes longer than its time-out is killed and reported failed.
class XDoTool {
public:
    explicit XDoTool(QString display);

    // xdotool's standard output, or nullopt when it failed or ran out of time.
    std::optional<QString> run(const QStringList& arguments, int timeoutMs = 10000) const;

    // The visible windows whose name matches `pattern` (an extended regular expression).
    QList<WindowId> visibleWindows(const QString& pattern) const;
    // Waits at most `timeoutMs` for such a window to be shown; the first one found.
    std::optional<WindowId> waitForWindow(const QString& pattern, int timeoutMs) const;
    // Position on the screen and size of a window's client area.
    std::optional<QRect> geometry(WindowId window) const;

    // Moves the pointer to a point of the screen.
    bool move(QPoint screen) const;
    // Moves the pointer to a point of the screen and clicks there with `button`.
    bool click(QPoint screen, int button = 1) const;
    // Presses button 1 at `from`, moves the pointer to `to` in small steps and releases it there.
    bool drag(QPoint from, QPoint to) const;
    // Types text (or presses keys such as "ctrl+a") into whatever has the keyboard focus.
    bool type(const QString& text) const;
    bool key(const QString& keys) const;
    // Clicks a text box, selects all its text and types `text` over it.
    bool replaceText(QPoint box, const QString& text) const;

private:
    QString m_display;
};

} // namespace orvante::e2e
