/*
 * Fills a combo box with file-system roots and keeps it in step with a folder shown elsewhere.
 * Refilling the list and following a folder move the current index with m_quiet set, which keeps
 * driveChosen silent; an index change by hand or through chooseDrive emits it.
 */
#include "files/ui/DriveList.h"

#include <QScopedValueRollback>
#include <QStorageInfo>
#include <algorithm>

namespace orvante {

namespace {

// The slash added to the root stops a mere name prefix from matching: "/mnt/a" holds "/mnt/a/b"
// but not "/mnt/ab". "/" needs its own case because the added slash would turn it into "//".
bool holds(const QString& root, const QString& folder) {
    if (root == QLatin1String("/")) {
        return folder.startsWith(QLatin1Char('/'));
    }
    return folder == root || folder.startsWith(root + QLatin1Char('/'));
}

} // namespace

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("Drive1"));
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_quiet && index >= 0) {
            emit driveChosen(drive());
        }
    });
}

QStringList DriveList::mountedRoots() {
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && !roots.contains(volume.rootPath())) {
            roots << volume.rootPath();
        }
    }
    std::sort(roots.begin(), roots.end());
    if (!roots.contains(QStringLiteral("/"))) {
        roots.prepend(QStringLiteral("/"));
    }
    return roots;
}

void DriveList::setRoots(const QStringList& roots) {
    const QScopedValueRollback quiet(m_quiet, true);
    clear();
    addItems(roots);
}

QStringList DriveList::roots() const {
    QStringList list;
    for (int i = 0; i < count(); ++i) {
        list << itemText(i);
    }
    return list;
}

QString DriveList::drive() const {
    return currentText();
}

void DriveList::showDriveOf(const QString& folder) {
    // Stays -1 when no root holds the folder, which leaves the box with no selection. With "/" and
    // "/home" listed, "/home/x" matches both and the longer "/home" wins.
    int best = -1;
    for (int i = 0; i < count(); ++i) {
        if (holds(itemText(i), folder) &&
            (best < 0 || itemText(i).size() > itemText(best).size())) {
            best = i;
        }
    }
    const QScopedValueRollback quiet(m_quiet, true);
    setCurrentIndex(best);
}

void DriveList::chooseDrive(const QString& root) {
    // A root that is not listed is ignored, and one that is already current emits nothing because
    // the index does not change.
    const int index = findText(root);
    if (index >= 0) {
        setCurrentIndex(index);
    }
}

} // namespace orvante
