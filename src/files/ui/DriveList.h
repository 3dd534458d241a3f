#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>

namespace orvante {

// Drive1: the roots of the mounted file systems. Choosing one by hand reports driveChosen.
class DriveList : public QComboBox {
    Q_OBJECT

public:
    explicit DriveList(QWidget* parent = nullptr);

    // The roots of the mounted file systems, "/" first.
    static QStringList mountedRoots();

    void setRoots(const QStringList& roots);
    QStringList roots() const;
    // The chosen root.
    QString drive() const;
    // Shows the root that holds the folder (the longest root that is a prefix of it), without
    // reporting a choice.
    void showDriveOf(const QString& folder);
    // Chooses a root as the user would.
    void chooseDrive(const QString& root);

signals:
    void driveChosen(const QString& root);

private:
    bool m_quiet = false;
};

} // namespace orvante
