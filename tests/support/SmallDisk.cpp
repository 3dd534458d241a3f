/*
 * Mounts a tmpfs of limited size over a temporary folder and records why when it cannot.
 */
#include "support/SmallDisk.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace orvante::test {

SmallDisk::SmallDisk(qint64 bytes, bool readOnly) {
    if (!m_dir.isValid()) {
        m_reason = QStringLiteral("no temporary folder");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(bytes);
    const unsigned long flags = readOnly ? MS_RDONLY : 0;
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", flags,
                options.constData()) != 0) {
        m_reason = QStringLiteral("cannot mount a tmpfs here: %1")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk() {
    // Runs before m_dir's destructor removes the folder, which could not be deleted while mounted
    // on. MNT_DETACH lets the unmount go through even if a file there is still open.
    if (m_mounted) {
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
}

} // namespace orvante::test
