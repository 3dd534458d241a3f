#pragma once

#include <QListWidget>
#include <QString>

namespace orvante {

// Dir1: the folder list. It shows the chain of folders from the file system's root down to its
// path, opened, then the path's subfolders; double-clicking an entry makes it the path.
class FolderList : public QListWidget {
    Q_OBJECT

public:
    explicit FolderList(QWidget* parent = nullptr);

    const QString& path() const { return m_path; }
    // Makes a readable folder the path and lists it; false (and nothing changes) otherwise.
    bool setPath(const QString& folder);

signals:
    // The path changed.
    void pathChanged(const QString& path);
    // A mouse button went down on the list, before the list handles it.
    void mousePressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void fill();

    QString m_path;
};

} // namespace orvante
