/*
 * Shows a folder's ancestors and its subfolders as one indented list, each entry carrying its full
 * path under kPathRole. Moves go through setPath, which checks the folder, stores it, refills the
 * list and then emits pathChanged, so that listeners find the list complete.
 */
#include "files/ui/FolderList.h"

#include <QDir>
#include <QFileInfo>
#include <QStyle>

namespace orvante {

namespace {
constexpr int kPathRole = Qt::UserRole;
const QString kIndent = QStringLiteral("  ");
} // namespace

FolderList::FolderList(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("Dir1"));
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { setPath(item->data(kPathRole).toString()); });
}

bool FolderList::setPath(const QString& folder) {
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir() || !info.isReadable() || !QDir(folder).isReadable()) {
        return false;
    }
    const QString path = QDir::cleanPath(info.absoluteFilePath());
    // Cleaning makes "/a/b/" equal to "/a/b". Setting the current path again succeeds without a
    // refill or a signal, so the row and selection stay.
    if (path == m_path) {
        return true;
    }
    m_path = path;
    fill();
    emit pathChanged(m_path);
    return true;
}

void FolderList::fill() {
    clear();
    const QIcon opened = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);

    QStringList chain; // root first
    // For "/home/x" this prepends "/home/x", "/home" and "/", giving the chain root first. It also
    // ends if a parent cannot be entered.
    for (QDir dir(m_path);;) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp()) {
            break;
        }
    }
    int depth = 0;
    for (const QString& folder : chain) {
        // fileName() is empty for a root, so the root shows its whole path.
        const QString name = QDir(folder).isRoot() ? folder : QFileInfo(folder).fileName();
        auto* item = new QListWidgetItem(opened, kIndent.repeated(depth) + name, this);
        item->setData(kPathRole, folder);
        ++depth;
    }
    // Must come before the subfolders are added: the last row is still the path's own entry. depth
    // now equals the chain's length, which indents the subfolders one level below it.
    setCurrentRow(count() - 1);

    const QDir here(m_path);
    const QStringList subfolders =
        here.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : subfolders) {
        auto* item = new QListWidgetItem(closed, kIndent.repeated(depth) + name, this);
        item->setData(kPathRole, here.absoluteFilePath(name));
    }
}

void FolderList::mousePressEvent(QMouseEvent* event) {
    emit mousePressed();
    QListWidget::mousePressEvent(event);
}

} // namespace orvante
