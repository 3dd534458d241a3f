/*
 * Builds the file dialog and ties its lists together. A chosen drive sets the folder list's path,
 * whose pathChanged moves the file list; pressing on the folder list or choosing a file rewrites
 * the path box. The dialog does not close itself: OK, Cancel, Escape and a double-clicked file
 * only emit okRequested or cancelRequested, and the owner then reads pathBoxText and pickedName
 * and unloads it.
 */
#include "files/ui/OpenDialog.h"

#include "files/FileNameCase.h"
#include "files/UserPrompt.h"
#include "files/ui/DriveList.h"
#include "files/ui/FileList.h"
#include "files/ui/FolderList.h"
#include "look/Twips.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

namespace orvante {

QString joinFolder(const QString& folder, const QString& name) {
    // "/" and "x" give "/x", "/a" and "x" give "/a/x". An empty name leaves the folder with its
    // trailing slash, which the path box shows when no file is selected.
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString OpenDialog::captionFor(ScoreFileFlow::Mode mode) {
    return mode == ScoreFileFlow::Mode::SaveAs ? QStringLiteral("Save As") : QStringLiteral("Open");
}

OpenDialog::OpenDialog(UserPrompt& prompt, QWidget* parent, const QStringList& roots,
                       const QString& startFolder)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_prompt(prompt) {
    setObjectName(QStringLiteral("openDlg"));
    // Modeless, so the main window stays usable and the answer arrives through signals rather than
    // a return value.
    setModal(false);
    setWindowTitle(captionFor(m_mode));
    // The window's size for its inside, so the path box and its label stay whole whatever the
    // frame of the window system.
    setFixedSize(twipsSize(kWidthTwips, kHeightTwips));
    move(twipsPoint(kLeftTwips, kTopTwips));
    // Works on a copy of the palette so that only the window colour differs; autoFillBackground
    // then paints it.
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(grey);
    setAutoFillBackground(true);

    m_dir1 = new FolderList(this);
    m_dir1->setGeometry(twipsRect(90, 90, 2400, 1605));
    m_drive1 = new DriveList(this);
    m_drive1->setGeometry(twipsRect(90, 1755, 2415, 315));
    m_file1 = new FileList(this);
    m_file1->setGeometry(twipsRect(2610, 90, 2400, 1815));
    m_label3 = new QLabel(QStringLiteral("File Type"), this);
    m_label3->setObjectName(QStringLiteral("Label3"));
    m_label3->setGeometry(twipsRect(150, 2160, 1065, 255));
    m_text2 = new QLineEdit(this);
    m_text2->setObjectName(QStringLiteral("Text2"));
    m_text2->setGeometry(twipsRect(930, 2130, 1845, 285));
    m_btnOK = new QPushButton(QStringLiteral("OK"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setGeometry(twipsRect(3000, 2130, 825, 285));
    m_btnOK->setDefault(true);
    m_command1 = new QPushButton(QStringLiteral("Cancel"), this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->setGeometry(twipsRect(3990, 2130, 825, 285));
    // Buttons in a dialog are auto-default: with focus on Cancel, Enter would press it. Turning
    // that off leaves Enter to OK.
    m_command1->setAutoDefault(false);
    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setGeometry(twipsRect(90, 2460, 4965, 285));
    m_label1 = new QLabel(QStringLiteral("File Name"), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setGeometry(twipsRect(180, 2730, 1140, 240));

    connect(m_drive1, &DriveList::driveChosen, this, &OpenDialog::onDriveChosen);
    // This connection must exist before the start folder is set below, since the file list learns
    // its folder only through pathChanged.
    connect(m_dir1, &FolderList::pathChanged, m_file1, &FileList::setPath);
    connect(m_dir1, &FolderList::mousePressed, this, &OpenDialog::onFolderPressed);
    connect(m_file1, &FileList::fileClicked, this, &OpenDialog::onFileClicked);
    // Double-clicking a file counts as OK; the click that came first has already put its name in
    // the path box.
    connect(m_file1, &QListWidget::itemDoubleClicked, this, &OpenDialog::okRequested);
    connect(m_file1, &FileList::patternChanged, m_text2, &QLineEdit::setText);
    connect(m_btnOK, &QPushButton::clicked, this, &OpenDialog::okRequested);
    connect(m_command1, &QPushButton::clicked, this, &OpenDialog::cancelRequested);

    const QString current = startFolder.isEmpty() ? QDir::currentPath() : startFolder;
    m_drive1->setRoots(roots.isEmpty() ? DriveList::mountedRoots() : roots);
    // showDriveOf does not emit driveChosen. If it did, onDriveChosen would first send the folder
    // list to the drive's root.
    m_drive1->showDriveOf(current);
    m_dir1->setPath(current);
    m_text1->setText(joinFolder(current, {}));
}

void OpenDialog::setMode(ScoreFileFlow::Mode mode, const QString& pattern) {
    m_mode = mode;
    setWindowTitle(captionFor(mode));
    // Refills the file list and, through patternChanged, updates the pattern box. Until the first
    // call the pattern is empty and the list is unfiltered. A reused dialog keeps its folder and
    // path box text.
    m_file1->setPattern(pattern);
}

QString OpenDialog::pathBoxText() const {
    return m_text1->text();
}

QString OpenDialog::pickedName() const {
    // Built from the file list rather than the path box, because onFileClicked passes the box's
    // text through shownFileName, so it may be spelled differently from the name on disk.
    const QString name = m_file1->selectedFileName();
    return name.isEmpty() ? QString() : joinFolder(m_file1->path(), name);
}

void OpenDialog::reject() {
    // The base reject is not called, so the dialog stays up until the owner handles the signal and
    // hides it.
    emit cancelRequested();
}

void OpenDialog::onDriveChosen(const QString& root) {
    // If the root cannot be read, setPath changes nothing and the folder and file lists stay where
    // they were.
    if (!m_dir1->setPath(root)) {
        m_prompt.tell(QStringLiteral("Device Unavailable"));
    }
}

void OpenDialog::onFolderPressed() {
    // The press has not been handled yet, and a folder becomes the path only on a double click, so
    // this shows the current path, not the entry under the mouse.
    m_text1->setText(joinFolder(m_dir1->path(), m_file1->selectedFileName()));
}

void OpenDialog::onFileClicked() {
    // The file list got its folder from this list, so the paths normally agree and setPath returns
    // early. That keeps the file selection, which a refill would clear before the next line reads
    // it.
    m_dir1->setPath(m_file1->path());
    m_text1->setText(shownFileName(joinFolder(m_dir1->path(), m_file1->selectedFileName())));
}

} // namespace orvante
