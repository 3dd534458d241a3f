#pragma once

#include <QHash>
#include <QMainWindow>

class QAction;

namespace orvante {

class Artwork;
class ControlPanel;

// The main window "main": its frame, menu bar, the control panel along the top, the voice
// panel on the left and the four empty staff containers. What the commands do is wired in by
// the controllers of each subsystem; the window only offers its controls and actions.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kWidthTwips = 9660;
    static constexpr int kHeightTwips = 6720;

    explicit MainWindow(Artwork& art, QWidget* parent = nullptr);

    ControlPanel& controlPanel() const { return *m_controlPanel; }
    // The voice panel (Picture5) and the staff containers of voices 1 to 4
    // (Picture3, Picture4, Picture1, Picture2).
    QWidget* voicePanel() const { return m_voicePanel; }
    QWidget* staffContainer(int voice) const;

    // Menu items by their names: mnuOpenfile, mnuSaveAs, mnuExit, mnuPlayScore,
    // mnuPlayNoteC4, mnuStop, mnuAllSoundOff, mnuPlayRecord, mnuHelpFile, mnuCopyright,
    // mnuHomepage.
    QAction* action(const QString& name) const { return m_actions.value(name); }

    // Closes this window (running its shutdown), closes every other window of the program
    // without running anything of theirs, and ends the program.
    void ExitProgram();

signals:
    // The window is closing (close box, Exit, session end): emitted once, before it goes.
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus();
    QAction* addItem(class QMenu* menu, const char* name, const QString& text);

    ControlPanel* m_controlPanel = nullptr;
    QWidget* m_central = nullptr;
    QWidget* m_voicePanel = nullptr;
    QWidget* m_staves[4] = {};
    QHash<QString, QAction*> m_actions;
    bool m_closed = false;
};

} // namespace orvante
