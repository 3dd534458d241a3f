#pragma once

#include <QString>
#include <QTemporaryDir>

namespace orvante::test {

// A small file system of its own (tmpfs of `bytes`), mounted on a temporary folder for as long as
// the object lives: a disk that fills up. Mounting needs the right to mount; without it
// mounted() is false and reason() tells why.
class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes, bool readOnly = false);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    const QString& reason() const { return m_reason; }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_reason;
};

} // namespace orvante::test
