#pragma once

#include <QObject>

namespace orvante {

class MainWindow;

// Ends the program when its last window closes: once the main window has been closed, the
// program goes on while another of its windows (the recording window, a text window, a message)
// is still open, and ends when the last of them closes.
class LastWindowQuit : public QObject {
    Q_OBJECT
public:
    // `window` outlives this.
    explicit LastWindowQuit(MainWindow& window);

    // No window of the program is open any more and the main window has been closed.
    bool nothingLeftOpen() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void check();

    MainWindow& m_window;
    bool m_checkQueued = false;
};

} // namespace orvante
