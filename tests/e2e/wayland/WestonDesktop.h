#pragma once

#include <QImage>
#include <QList>
#include <QProcessEnvironment>
#include <QRect>
#include <QRgb>
#include <QString>
#include <optional>
#include <sys/types.h>

namespace orvante::e2e {

// A surface the compositor shows, as its scene graph describes it.
struct WestonView {
    QString role; // "xdg_toplevel", "xdg_popup", ...
    qint64 pid = 0;
    QString title;  // of a top-level window
    QString appId;  // of a top-level window
    QRect geometry; // on the output, which starts at 0,0
};

// A private Wayland desktop: weston with its desktop shell on one output of a plain colour, no
// panel and no animations, for as long as this object lives. Its socket lies in the given runtime
// folder under a name of its own, so several can run at once; it dies with the test process.
// Started with --debug, it answers questions about what it shows (weston-debug's "scene-graph"
// scope) and takes screenshots (weston-screenshooter).
class WestonDesktop {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 1024;
    static constexpr QRgb kDesktopColour = 0xFF204A87;

    // Headless (no input at all) when `xDisplay` is empty; else weston's output is a window on
    // that X display and takes its pointer and keyboard, so xdotool there drives the desktop.
    // Waits (at most `timeoutMs`) until the desktop shows its colour.
    WestonDesktop(const QString& runtimeFolder, const QString& xDisplay = {},
                  int timeoutMs = 30000);
    ~WestonDesktop();
    WestonDesktop(const WestonDesktop&) = delete;
    WestonDesktop& operator=(const WestonDesktop&) = delete;

    bool isRunning() const { return m_pid > 0 && m_error.isEmpty(); }
    const QString& error() const { return m_error; }
    const QString& socketName() const { return m_socket; }
    // What weston wrote, for a test that failed.
    QByteArray log() const;

    // A Qt program started with this environment runs natively on this desktop.
    void addTo(QProcessEnvironment& environment) const;

    // Every view the compositor shows, topmost first; nullopt when it did not answer.
    std::optional<QList<WestonView>> views() const;
    // The views of one process.
    QList<WestonView> viewsOf(qint64 pid) const;
    // Waits at most `timeoutMs` for a view of `pid` with this role (and title, when given).
    std::optional<WestonView> waitForView(qint64 pid, const QString& role, const QString& title,
                                          int timeoutMs) const;
    // The whole output as it is shown now; a null image when it could not be taken.
    QImage screenshot() const;

private:
    QProcessEnvironment toolEnvironment() const;
    void stop();

    QString m_runtime;
    QString m_socket;
    QString m_logFile;
    pid_t m_pid = -1;
    QString m_error;
};

} // namespace orvante::e2e
