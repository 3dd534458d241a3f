/*
 * Carries the name from the dialog's path box through to a saved or loaded score. accept records
 * the shown and real names in m_chosen, tells the host, then saves or loads by mode; both routes
 * check the shown name and use the real one on disk. Saving writes m_lines, so captureScoreLines
 * has to run before SaveScoreFile, whereas loading goes straight to m_document.
 */
#include "files/ScoreFileFlow.h"

#include "files/AtomicFileWriter.h"
#include "files/ChosenFileName.h"
#include "files/FileFlowHost.h"
#include "files/FileNameCase.h"
#include "files/ScoreFileReader.h"
#include "files/UserPrompt.h"

#include <QDir>
#include <QFileInfo>

namespace orvante {

const QString& ScoreFileFlow::extensionMessage() {
    static const QString text =
        QStringLiteral("You must enter a valid file name with an \"SNG\" extention.");
    return text;
}

const QString& ScoreFileFlow::overwriteQuestion() {
    static const QString text =
        QStringLiteral("This file name is already in use. Do you want to overwrite the file?");
    return text;
}

const QString& ScoreFileFlow::overwriteTitle() {
    static const QString text = QStringLiteral("File name in use");
    return text;
}

ScoreFileFlow::ScoreFileFlow(ScoreDocument& document, FileFlowHost& host, UserPrompt& prompt,
                             ChosenFileName& chosen)
    : m_document(document), m_host(host), m_prompt(prompt), m_chosen(chosen) {}

void ScoreFileFlow::captureScoreLines() {
    // The lines stay until the next capture, so saving again after a refused name or a failed
    // write uses the same snapshot.
    m_lines = BuildScoreLines(m_document);
    m_host.scoreCaptured();
}

void ScoreFileFlow::accept(Mode mode, const QString& pathBoxText, const QString& pickedName) {
    const QString shown = shownFileName(pathBoxText);
    // This has to come before the save or load below, since both take their names from m_chosen
    // and not from parameters.
    m_chosen.set(shown, realNameFor(pathBoxText, pickedName));
    m_host.setFileNameText(shown);
    // Any name not ending in "SNG" selects Wave: "TUNE.WAV" does so, and in Open mode
    // loadChosenScore then leaves the score alone.
    m_host.selectFileKind(isScoreKind(shown) ? FileFlowHost::FileKind::Score
                                             : FileFlowHost::FileKind::Wave);
    if (mode == Mode::SaveAs) {
        SaveScoreFile();
    } else {
        loadChosenScore();
    }
}

bool ScoreFileFlow::SaveScoreFile() {
    if (!hasScoreEnding(m_chosen.shown())) {
        m_prompt.tell(extensionMessage());
        return false;
    }
    const QString target = m_chosen.real();
    const QFileInfo existing(target);
    // The question comes last in the chain, so it appears only for a plain file above the limit:
    // 11 bytes asks, 10 does not.
    if (existing.exists() && existing.isFile() && existing.size() > kOverwriteQuietBytes &&
        !m_prompt.askYesNo(overwriteQuestion(), overwriteTitle())) {
        return false;
    }
    const WriteOutcome outcome = writeFileAtomically(target, ScoreFileBytes(m_lines));
    if (!outcome.ok) {
        m_prompt.tell(QStringLiteral("The score could not be saved as \"%1\": %2.\n"
                                     "Nothing was written; a file of that name is unchanged.")
                          .arg(QDir::toNativeSeparators(target), outcome.error),
                      UserPrompt::Icon::Warning);
        return false;
    }
    m_host.scoreSaved(target);
    return true;
}

ScoreLoadResult ScoreFileFlow::loadChosenScore() {
    if (!hasScoreEnding(m_chosen.shown())) {
        // No message here, unlike in SaveScoreFile: accept also comes this way when a wave name is
        // opened.
        return ScoreLoadResult::NotScoreFileName;
    }
    QString error;
    // Each result other than Loaded comes with a reason in error, which the message below quotes.
    const ScoreLoadResult result = loadScoreFileAt(m_document, m_chosen.real(), &error);
    if (result != ScoreLoadResult::Loaded) {
        m_prompt.tell(QStringLiteral("The score file \"%1\" could not be read: %2.\n"
                                     "The score is unchanged.")
                          .arg(QDir::toNativeSeparators(m_chosen.real()), error),
                      UserPrompt::Icon::Warning);
    } else {
        m_host.scoreLoaded(m_chosen.real());
    }
    return result;
}

} // namespace orvante
