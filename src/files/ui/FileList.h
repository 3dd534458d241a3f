#pragma once

#include <QListWidget>
#include <QString>

namespace orvante {

// File1: the files of a folder whose names match the pattern ("*.sng;*.wav", matched ignoring
// case, as the names are shown and compared upper-cased), sorted by name.
class FileList : public QListWidget {
    Q_OBJECT

public:
    explicit FileList(QWidget* parent = nullptr);

    const QString& path() const { return m_path; }
    void setPath(const QString& folder);
    const QString& pattern() const { return m_pattern; }
    void setPattern(const QString& pattern);
    void refresh();

    // The name of the selected file ("" when none is selected).
    QString selectedFileName() const;

signals:
    void patternChanged(const QString& pattern);
    // The user chose a file by mouse or keyboard.
    void fileClicked();

private:
    QString m_path;
    QString m_pattern;
    bool m_filling = false;
};

} // namespace orvante
