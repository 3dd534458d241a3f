#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace orvante {

// One running program per user. The lock is a file in the user's runtime folder holding the
// owner's process id; a lock left behind by a run that crashed is recognised (its process is
// gone) and taken over, so it can never keep the program from starting.
class SingleInstance {
public:
    // `lockPath` empty: the per-user default location.
    explicit SingleInstance(QString lockPath = QString());
    ~SingleInstance();

    // True when this process now holds the lock (or already held it).
    bool acquire();
    bool isHeld() const { return m_held; }
    const QString& lockPath() const { return m_path; }

    static QString defaultLockPath();

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_held = false;
};

} // namespace orvante
