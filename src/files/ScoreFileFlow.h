#pragma once

#include "files/ScoreFile.h"

#include <QString>
#include <QStringList>

namespace orvante {

class ChosenFileName;
class FileFlowHost;
class ScoreDocument;
class UserPrompt;

// What the file dialog's OK does with the name in its path box, and the score lines that Save As
// captures when it is chosen (the hidden line list Combo3).
class ScoreFileFlow {
public:
    enum class Mode { Open, SaveAs };

    // The dialog's messages.
    static const QString& extensionMessage();
    static const QString& overwriteQuestion();
    static const QString& overwriteTitle();

    // Files of this many bytes or fewer are replaced without the overwrite question.
    static constexpr qint64 kOverwriteQuietBytes = 10;

    ScoreFileFlow(ScoreDocument& document, FileFlowHost& host, UserPrompt& prompt,
                  ChosenFileName& chosen);

    // Save As chosen: the score is captured now (BuildScoreLines); edits made later are not saved.
    void captureScoreLines();
    const QStringList& scoreLines() const { return m_lines; }

    // OK: the path box's text becomes the shown name in Text5 (trimmed, upper-cased), the kind
    // option is selected, and the score is saved or a score file loaded. pickedName is the real
    // name of the file picked in the dialog's list, if any; otherwise the real name is looked up
    // on disk ignoring case.
    void accept(Mode mode, const QString& pathBoxText, const QString& pickedName = {});

    // Writes the captured lines to the chosen name. False when nothing was written (the name,
    // the answer to the overwrite question or the file system said no); the user has been told.
    bool SaveScoreFile();

    // Loads the chosen name when it is a score file name; a file that cannot be read leaves the
    // score as it was and the user is told.
    ScoreLoadResult loadChosenScore();

private:
    ScoreDocument& m_document;
    FileFlowHost& m_host;
    UserPrompt& m_prompt;
    ChosenFileName& m_chosen;
    QStringList m_lines;
};

} // namespace orvante
