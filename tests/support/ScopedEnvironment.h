/*
 * Each change first pushes the variable's current state onto a list, which the destructor undoes.
 */
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <vector>

namespace orvante::test {

// Sets or clears environment variables for a test's length and puts the old values back.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    void set(const char* name, const QByteArray& value) {
        save(name);
        qputenv(name, value);
    }
    void unset(const char* name) {
        save(name);
        qunsetenv(name);
    }
    ~ScopedEnvironment() {
        // Newest first, so a variable changed twice ends at its oldest value: "1" set to "2" and
        // then "3" goes back through "2" to "1".
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->wasSet) {
                qputenv(it->name, it->value);
            } else {
                qunsetenv(it->name);
            }
        }
    }

private:
    void save(const char* name) {
        m_saved.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
    }
    struct Saved {
        // Only the pointer is kept, so the name must outlive this object; string literals do.
        const char* name;
        bool wasSet;
        QByteArray value;
    };
    std::vector<Saved> m_saved;
};

} // namespace orvante::test
