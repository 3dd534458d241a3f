#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

namespace orvante {

class ScoreDocument;
class UnsavedWorkFile;
struct UnsavedWork;

// Keeps the copy of the work in progress while the score has changes that are not saved: any
// change of notes, beats, the score's length, the selection, the tempo and beat reset boxes or a
// voice's settings since the score was last loaded, saved or cleared. The copy is brought up to
// date shortly after a change (once the changes pause for kQuietMs, at the latest kLatestMs after
// the first change it does not hold yet) and removed once the score is saved, loaded or cleared.
// The window's thread only takes the document's state; the worker of the file encodes and writes
// it.
class UnsavedWorkKeeper : public QObject {
    Q_OBJECT

public:
    // What the window adds to the copy: the file-name box Text5 and the name last chosen in the
    // file dialog.
    struct FileName {
        QString box;
        QString chosenShown;
        QString chosenReal;
    };

    static constexpr int kQuietMs = 300;
    static constexpr int kLatestMs = 1000;

    UnsavedWorkKeeper(ScoreDocument& document, UnsavedWorkFile& file,
                      std::function<FileName()> fileName, QObject* parent = nullptr);
    ~UnsavedWorkKeeper() override;

    bool isUnsaved() const { return m_unsaved; }
    // The score file the work came from (loaded or saved last); empty for a new score.
    const QString& origin() const { return m_origin; }
    // A change waits to be written.
    bool isPending() const { return m_pending; }

    // Nothing is written or removed before this: the copy an earlier run left waits for the
    // user's answer first. Changes made until then are written as soon as it has started.
    void start();
    // The document holds this work again, restored from a copy: unsaved, from the copy's origin,
    // last changed when the copy says.
    void restored(const UnsavedWork& work);

    // The score file commands and the toolbar's Clear.
    void loaded(const QString& realName);
    void saveCaptured();
    void saved(const QString& realName);
    void cleared();
    // Something the copy holds changed that leaves the score as saved as it was (the file-name
    // box, the X box).
    void settingChanged();

    // The user ends the program: the copy goes with the work, as the program has always ended.
    void endNormally();
    // The program is made to end (logout, shutdown, kill): what is not saved stays in the copy,
    // written now, for the next start to restore.
    void endKeeping();

    // Writes what waits now (tests, and the end).
    void writeNow();

private:
    void changed();
    void schedule();
    void markSaved();

    ScoreDocument& m_document;
    UnsavedWorkFile& m_file;
    std::function<FileName()> m_fileName;
    QTimer m_timer;
    QElapsedTimer m_sinceFirstChange;
    QString m_origin;
    qint64 m_changedMs = 0;
    quint64 m_revision = 0;
    quint64 m_capturedRevision = 0;
    bool m_captured = false;
    bool m_unsaved = false;
    bool m_pending = false;
    bool m_started = false;
    bool m_ended = false;
};

} // namespace orvante
