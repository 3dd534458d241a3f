/*
 * Decides when the copy is written and when it is removed. Signals from the score and the boxes
 * lead through changed to schedule, whose single-shot timer runs writeNow; that captures the
 * document and hands it to the file's worker. Saving takes two steps: saveCaptured notes the
 * revision that is being saved, and saved compares it with the current one. Requests go to the
 * file just between start and one of the two ends, while changes made earlier are remembered.
 */
#include "files/UnsavedWorkKeeper.h"

#include "files/UnsavedWork.h"
#include "files/UnsavedWorkFile.h"
#include "score/ScoreDocument.h"

#include <QDateTime>
#include <algorithm>

namespace orvante {

UnsavedWorkKeeper::UnsavedWorkKeeper(ScoreDocument& document, UnsavedWorkFile& file,
                                     std::function<FileName()> fileName, QObject* parent)
    : QObject(parent), m_document(document), m_file(file), m_fileName(std::move(fileName)) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &UnsavedWorkKeeper::writeNow);

    Score& score = document.score();
    connect(&score, &Score::headsChanged, this, &UnsavedWorkKeeper::changed);
    connect(&score, &Score::beatsChanged, this, &UnsavedWorkKeeper::changed);
    connect(&score, &Score::noteCountChanged, this, &UnsavedWorkKeeper::changed);
    // Pitch entries follow the heads and the octaves, which are watched themselves.
    connect(&document, &ScoreDocument::voiceOnChanged, this, &UnsavedWorkKeeper::changed);
    for (BoxText* box : {&document.Text3(), &document.Text4(), &document.Text6(), &document.Text7(),
                         &document.OctUp1()}) {
        connect(box, &BoxText::textChanged, this, &UnsavedWorkKeeper::changed);
    }
    for (int v = 1; v <= Score::kVoices; ++v) {
        for (BoxText* box : {&document.OctSet(v), &document.Oct(v), &document.Inst(v)}) {
            connect(box, &BoxText::textChanged, this, &UnsavedWorkKeeper::changed);
        }
    }
    // X only says how far the next edit or scroll goes.
    connect(&document.LineX(), &BoxText::textChanged, this, &UnsavedWorkKeeper::settingChanged);
}

UnsavedWorkKeeper::~UnsavedWorkKeeper() = default;

void UnsavedWorkKeeper::start() {
    if (m_started || m_ended) {
        return;
    }
    m_started = true;
    // The clock has run since the first change, so if that is over kLatestMs ago the timer is set
    // to 0.
    if (m_unsaved) {
        schedule();
    }
}

// Call this after restoreUnsavedWork: the changes made there run changed, which would replace the
// copy's time with the present one. An earlier capture is dropped, as it belongs to other work.
void UnsavedWorkKeeper::restored(const UnsavedWork& work) {
    m_origin = work.origin;
    m_changedMs = work.changed.toMSecsSinceEpoch();
    m_unsaved = true;
    m_captured = false;
    schedule();
}

void UnsavedWorkKeeper::changed() {
    ++m_revision;
    m_changedMs = QDateTime::currentMSecsSinceEpoch();
    m_unsaved = true;
    schedule();
}

void UnsavedWorkKeeper::settingChanged() {
    if (m_unsaved) {
        schedule();
    }
}

void UnsavedWorkKeeper::schedule() {
    if (m_ended) {
        return;
    }
    // Later changes do not restart this clock, so steady editing cannot put off the write for
    // good.
    if (!m_pending) {
        m_pending = true;
        m_sinceFirstChange.start();
    }
    if (!m_started) {
        return; // written once started
    }
    // At 200 ms after the first change 800 are left and the timer gets 300; at 850 ms it gets the
    // remaining 150.
    const auto left = std::max<qint64>(0, kLatestMs - m_sinceFirstChange.elapsed());
    m_timer.start(static_cast<int>(std::min<qint64>(kQuietMs, left)));
}

void UnsavedWorkKeeper::writeNow() {
    m_timer.stop();
    // Before start this leaves m_pending set, so the change is still written later.
    if (!m_started || m_ended || !m_pending) {
        return;
    }
    m_pending = false;
    if (!m_unsaved) {
        return;
    }
    UnsavedWork work = captureUnsavedWork(m_document);
    work.changed = QDateTime::fromMSecsSinceEpoch(m_changedMs);
    work.origin = m_origin;
    if (m_fileName) {
        FileName name = m_fileName();
        work.fileNameBox = std::move(name.box);
        work.chosenShown = std::move(name.chosenShown);
        work.chosenReal = std::move(name.chosenReal);
    }
    m_file.write(std::move(work));
}

// Clearing m_pending as well keeps a later writeNow from bringing the copy back.
void UnsavedWorkKeeper::markSaved() {
    m_unsaved = false;
    m_pending = false;
    m_captured = false;
    m_timer.stop();
    if (m_started && !m_ended) {
        m_file.remove();
    }
}

// Must follow the load itself, whose changes to the score count as unsaved.
void UnsavedWorkKeeper::loaded(const QString& realName) {
    m_origin = realName;
    markSaved();
}

void UnsavedWorkKeeper::saveCaptured() {
    m_captured = true;
    m_capturedRevision = m_revision;
}

void UnsavedWorkKeeper::saved(const QString& realName) {
    m_origin = realName;
    // Saved is what Save As took when it was chosen; a change made since is still unsaved.
    if (m_captured && m_capturedRevision == m_revision) {
        markSaved();
    } else {
        // If the capture was at revision 7 and an edit made it 8, the work stays unsaved, and the
        // copy is written again with its new origin.
        settingChanged();
    }
}

void UnsavedWorkKeeper::cleared() {
    m_origin.clear();
    markSaved();
}

void UnsavedWorkKeeper::endNormally() {
    if (m_ended) {
        return;
    }
    m_timer.stop();
    m_pending = false;
    if (m_started) {
        m_file.remove();
    }
    m_ended = true;
    // Waits for the removal, so that no copy is left for the next start to find.
    m_file.flush();
}

void UnsavedWorkKeeper::endKeeping() {
    if (m_ended) {
        return;
    }
    // Has to come before m_ended is set, since writeNow does nothing afterwards. With no change
    // waiting, the copy on disk stays as it is.
    writeNow();
    m_ended = true;
    m_file.flush();
}

} // namespace orvante
