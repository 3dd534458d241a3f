#pragma once

#include "look/PictureImage.h"

#include <QList>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orvante {

class Artwork;
class MessagePanel;
class PictureButtonFamily;

// The control panel along the top of the main window (Picture6): toolbar, round panel
// buttons, option switches, source selectors with the file-name box and the two lists, the
// note counter, the note-name box, the editing module (Picture8) and the message panel.
// It holds no program logic: commands leave it as signals.
class ControlPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeightTwips = 1275;
    static constexpr int kWidthTwips = 9660;

    explicit ControlPanel(Artwork& art, QWidget* parent = nullptr);

    PictureButtonFamily& toolbar() const { return *m_toolbar; }
    PictureButtonFamily& roundButtons() const { return *m_round; }
    PictureImage* editingModule() const { return m_editingModule; }
    MessagePanel* messagePanel() const { return m_messagePanel; }

    QRadioButton* optLock() const { return m_optLock; }
    QRadioButton* optUnlock() const { return m_optUnlock; }
    QRadioButton* fileOption() const { return m_option1; }
    QRadioButton* cdOption() const { return m_optCD; }
    QRadioButton* instrumentOption() const { return m_option4; }
    QRadioButton* driverOption() const { return m_option3; }
    QCheckBox* testNote() const { return m_check5; }
    QCheckBox* erase() const { return m_check7; }
    QCheckBox* reset() const { return m_check6; }
    QCheckBox* captions() const { return m_capCheck; }
    QCheckBox* scroll() const { return m_scrollX; }

    QComboBox* deviceList() const { return m_combo1; }
    QComboBox* instrumentList() const { return m_combo2; }
    QComboBox* scoreLines() const { return m_combo3; }
    QLineEdit* programBox() const { return m_text1; }
    QLineEdit* fileNameBox() const { return m_text5; }
    QPushButton* loadFileButton() const { return m_loadFile; }
    QLabel* noteCounter() const { return m_label2; }
    QLabel* noteNameBox() const { return m_label8; }
    // Writes a note's name and pitch into Label8, set smaller where its design font would cut
    // it ("G  103").
    void showNoteName(const QString& text);

    struct DeviceEntry {
        QString name;
        int deviceId;
    };
    // Fills the lists and shows their first entries, without running their selection handlers.
    void setDeviceEntries(const QList<DeviceEntry>& devices);
    void setInstrumentNames(const QStringList& names);
    // Fills the device list again, keeping the entry shown when it is still there.
    void updateDeviceEntries(const QList<DeviceEntry>& devices);

    // The Lock option's handler: the beat strips are enabled while Lock is not selected.
    void runLockHandler();
    // Selects Lock (deselecting the other five options of the group).
    void selectLock();
    // Whether the Lock/Unlock handlers last asked for the beat strips to be enabled.
    bool beatStripsEnabled() const { return m_beatStripsEnabled; }

    void ToggleEditingModule();

signals:
    // Toolbar (on release).
    void openFileRequested();
    void playRequested();
    void stopRequested();
    void saveRequested();
    void clearRequested();
    void recordRequested();
    void exitRequested();
    // Round panel buttons (on press).
    void scrollHomeRequested();
    void scrollLeftRequested();
    void scrollRightRequested();
    void addColumnsRequested();
    // The "File" button above the file-name box.
    void loadFileClicked();

    void beatStripsEnabledChanged(bool enabled);
    // A device or an instrument chosen by the user (not by filling the lists).
    void deviceChosen(int deviceId);
    // The device list is about to drop down: the time to read the devices afresh.
    void deviceListOpening();
    void instrumentChosen(int program);

private:
    void buildBackdrops(Artwork& art);
    void buildToolbar(Artwork& art);
    void buildRoundButtons(Artwork& art);
    void buildSwitches(Artwork& art);
    void buildSources();
    void buildDisplays();
    void onToolbar(int index);
    void onRoundButton(int index);
    void setBeatStripsEnabled(bool enabled);
    void showSource(QWidget* shown, const QList<QWidget*>& hidden);

    PictureImage* m_butBack = nullptr;
    PictureImage* m_butBac1 = nullptr;
    PictureImage* m_b7 = nullptr;
    PictureImage* m_editingModule = nullptr;
    PictureButtonFamily* m_toolbar = nullptr;
    PictureButtonFamily* m_round = nullptr;
    MessagePanel* m_messagePanel = nullptr;

    QButtonGroup* m_panelOptions = nullptr;
    QRadioButton* m_optLock = nullptr;
    QRadioButton* m_optUnlock = nullptr;
    QRadioButton* m_option1 = nullptr;
    QRadioButton* m_optCD = nullptr;
    QRadioButton* m_option4 = nullptr;
    QRadioButton* m_option3 = nullptr;
    QCheckBox* m_check5 = nullptr;
    QCheckBox* m_check7 = nullptr;
    QCheckBox* m_check6 = nullptr;
    QCheckBox* m_capCheck = nullptr;
    QCheckBox* m_scrollX = nullptr;

    QComboBox* m_combo1 = nullptr;
    QComboBox* m_combo2 = nullptr;
    QComboBox* m_combo3 = nullptr;
    QLineEdit* m_text1 = nullptr;
    QLineEdit* m_text5 = nullptr;
    QPushButton* m_loadFile = nullptr;
    QLabel* m_label2 = nullptr;
    QLabel* m_label8 = nullptr;

    bool m_beatStripsEnabled = true;
};

} // namespace orvante
