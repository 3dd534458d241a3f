#include "app/SingleInstance.h"

#include <QDir>
#include <QStandardPaths>
#include <unistd.h>

namespace orvante {

SingleInstance::SingleInstance(QString lockPath)
    : m_path(lockPath.isEmpty() ? defaultLockPath() : std::move(lockPath)),
      m_lock(std::make_unique<QLockFile>(m_path)) {
    // Never steal a lock by its age: a live instance keeps it however long it runs. A lock
    // whose process has ended is still recognised as stale.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire() {
    if (!m_held) {
        m_held = m_lock->tryLock(0);
    }
    return m_held;
}

QString SingleInstance::defaultLockPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
    }
    return QDir(folder).filePath(QStringLiteral("orvante-%1.lock").arg(::getuid()));
}

} // namespace orvante
