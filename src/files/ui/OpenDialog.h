#pragma once

#include "files/ScoreFileFlow.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orvante {

class DriveList;
class FileList;
class FolderList;
class UserPrompt;

// openDlg: the small modeless file dialog of the Open and Save As commands. Its lists and boxes
// follow each other as the handlers below say; OK and Cancel are left to its owner.
class OpenDialog : public QDialog {
    Q_OBJECT

public:
    // Window and control places in twips.
    static constexpr int kLeftTwips = 2445;
    static constexpr int kTopTwips = 1680;
    static constexpr int kWidthTwips = 5160;
    static constexpr int kHeightTwips = 3045;

    // Starts in startFolder (the current folder when empty), caption "Open", path box = that
    // folder + "/". roots are the drive list's entries (the mounted file systems' roots when
    // empty).
    explicit OpenDialog(UserPrompt& prompt, QWidget* parent = nullptr,
                        const QStringList& roots = {}, const QString& startFolder = {});

    ScoreFileFlow::Mode mode() const { return m_mode; }
    // Sets the caption ("Open" or "Save As") and the file list's pattern.
    void setMode(ScoreFileFlow::Mode mode, const QString& pattern);

    // The path box's text, and the real name of the file selected in the file list ("" when none).
    QString pathBoxText() const;
    QString pickedName() const;

    FolderList* folderList() const { return m_dir1; }
    DriveList* driveList() const { return m_drive1; }
    FileList* fileList() const { return m_file1; }
    QLineEdit* patternBox() const { return m_text2; }
    QLineEdit* pathBox() const { return m_text1; }
    QPushButton* okButton() const { return m_btnOK; }
    QPushButton* cancelButton() const { return m_command1; }

    static QString captionFor(ScoreFileFlow::Mode mode);

signals:
    void okRequested();
    void cancelRequested();

public slots:
    // Escape and the title bar's close button cancel.
    void reject() override;

private:
    void onDriveChosen(const QString& root);
    void onFolderPressed();
    void onFileClicked();

    UserPrompt& m_prompt;
    ScoreFileFlow::Mode m_mode = ScoreFileFlow::Mode::Open;
    FolderList* m_dir1 = nullptr;
    DriveList* m_drive1 = nullptr;
    FileList* m_file1 = nullptr;
    QLabel* m_label3 = nullptr;
    QLineEdit* m_text2 = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_command1 = nullptr;
    QLineEdit* m_text1 = nullptr;
    QLabel* m_label1 = nullptr;
};

// A folder and a name in it, with one "/" between them.
QString joinFolder(const QString& folder, const QString& name);

} // namespace orvante
