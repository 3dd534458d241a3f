/*
 * Lists the files of one folder that match a pattern, refilling whenever the path or the pattern
 * is set. m_filling mutes the row changes a refill causes, so they are not reported as the user's
 * choice.
 */
#include "files/ui/FileList.h"

#include <QDir>
#include <QScopedValueRollback>

namespace orvante {

FileList::FileList(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("File1"));
    // A click on the row that is already current changes no row, so itemClicked is needed too. A
    // click on a new row emits fileClicked twice, and handlers must cope with that.
    connect(this, &QListWidget::itemClicked, this, [this] { emit fileClicked(); });
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_filling && row >= 0) {
            emit fileClicked();
        }
    });
}

void FileList::setPath(const QString& folder) {
    m_path = folder;
    refresh();
}

void FileList::setPattern(const QString& pattern) {
    m_pattern = pattern;
    refresh();
    emit patternChanged(m_pattern);
}

void FileList::refresh() {
    const QScopedValueRollback filling(m_filling, true);
    clear();
    // QDir takes an empty path as the current folder, so without this check its files would be
    // listed.
    if (m_path.isEmpty()) {
        return;
    }
    // "*.sng; *.wav" splits into "*.sng" and " *.wav", and trimming drops the space. An empty
    // pattern gives no filters, which lists all files.
    QStringList filters = m_pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& filter : filters) {
        filter = filter.trimmed();
    }
    // Without QDir::CaseSensitive the name filters match ignoring case.
    const QStringList names =
        QDir(m_path).entryList(filters, QDir::Files, QDir::Name | QDir::IgnoreCase);
    addItems(names);
}

QString FileList::selectedFileName() const {
    const QList<QListWidgetItem*> items = selectedItems();
    return items.isEmpty() ? QString() : items.front()->text();
}

} // namespace orvante
