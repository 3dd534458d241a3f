/*
 * Remembers the chosen file's names and returns the real one only while the trimmed box text
 * equals the shown name.
 */
#include "files/ChosenFileName.h"

#include "files/FileNameCase.h"

namespace orvante {

void ChosenFileName::set(const QString& shown, const QString& real) {
    m_shown = shown;
    m_real = real;
}

QString ChosenFileName::realFor(const QString& text5) const {
    if (!m_real.isEmpty() && trimSpaces(text5) == m_shown) {
        return m_real;
    }
    return resolveRealPath(text5);
}

} // namespace orvante
