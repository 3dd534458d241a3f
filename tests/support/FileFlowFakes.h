#pragma once

#include "files/FileFlowHost.h"
#include "files/UserPrompt.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <ostream>

// Texts in failure messages as text rather than bytes.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace orvante::testing {

// Records what the file commands set in the main window: Text5, the kind options (and the Lock
// they select) and the switch to the file-name box.
class RecordingFileHost : public FileFlowHost {
public:
    void setFileNameText(const QString& text) override { text5 = text; }
    void selectFileKind(FileKind chosen) override {
        kind = chosen;
        ++lockSelections;
    }
    void showFileNameBox() override { ++fileNameBoxShown; }

    QString text5;
    std::optional<FileKind> kind;
    int lockSelections = 0;
    int fileNameBoxShown = 0;
};

// Answers questions as told and keeps every message box it was asked to show.
class ScriptedPrompt : public UserPrompt {
public:
    void tell(const QString& text, Icon icon = Icon::None) override {
        told << text;
        shown << text;
        lastIcon = icon;
    }
    bool askYesNo(const QString& text, const QString& title,
                  Answer byDefault = Answer::No) override {
        asked << text;
        shown << text;
        askedTitles << title;
        askedDefaults << byDefault;
        return answer;
    }

    bool answer = false;
    QStringList told;
    QStringList asked;
    QStringList askedTitles;
    QList<Answer> askedDefaults;
    QStringList shown; // messages and questions in the order they came
    Icon lastIcon = Icon::None;
};

} // namespace orvante::testing
