#pragma once

#include <QString>

namespace orvante {

// The name last chosen in the file dialog: as the file-name box Text5 shows it (upper-cased) and
// as it is on disk. Play, Stop and the recording window read Text5; they turn its text into the
// file to open with realFor(), which gives the chosen file's real name while Text5 still shows it,
// and otherwise looks the typed text up on disk ignoring case.
class ChosenFileName {
public:
    const QString& shown() const { return m_shown; }
    const QString& real() const { return m_real; }
    void set(const QString& shown, const QString& real);

    QString realFor(const QString& text5) const;

private:
    QString m_shown;
    QString m_real;
};

} // namespace orvante
