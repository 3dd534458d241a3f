#pragma once

#include "score/Score.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

class QIODevice;

namespace orvante {

class ScoreDocument;

// The work in progress as its copy keeps it between a crash and the next start: the score as
// Save would write it (every column, not only the selection's), the texts of the rule boxes and
// the voices' switches, the file-name box with the name last chosen in the file dialog, where
// the score came from and when it was last changed.
struct UnsavedWork {
    QDateTime changed;   // when the score was last changed
    QString origin;      // the score file it was loaded from or saved as; empty: a new score
    QString fileNameBox; // Text5 as it stood
    QString chosenShown; // the name last chosen in the file dialog, as Text5 showed it
    QString chosenReal;  // ... and as it is on disk
    int noteCount = Score::kInitialNoteCount;
    QString text3;
    QString text4;
    QString lineX;
    QString text6;
    QString text7;
    QString octUp1;
    std::array<QString, Score::kVoices> octSet;
    std::array<QString, Score::kVoices> oct;
    std::array<QString, Score::kVoices> inst;
    std::array<bool, Score::kVoices> voiceOn{};
    // The score: a ".sng" file of columns 1..noteCount as read from a copy, or (taken from a
    // document, where making that file would keep the window's thread busy) the columns
    // themselves, for scoreFile() to write out on whatever thread calls it.
    QByteArray score;
    Score::Columns columns;

    QByteArray scoreFile() const;
};

// The document's part of the work (the score's columns, the boxes and the switches), taken as
// quickly as the columns can be copied; the caller adds the window's part and the times.
UnsavedWork captureUnsavedWork(const ScoreDocument& document);

// Writes the copy: a first line naming the format, a line of JSON with every field but the
// score, the score's ".sng" bytes, and a last line with the SHA-256 of everything before it. A
// score taken as columns is written in pieces (no buffer of its size). False when `out` did not
// take it all.
bool writeUnsavedWork(QIODevice& out, const UnsavedWork& work);
// The same bytes in memory.
QByteArray encodeUnsavedWork(const UnsavedWork& work);

// The work from a copy's bytes; nullopt when they are not a whole copy of this format (any
// damage, a cut, another format), and error then says why. Nothing is taken from a copy that
// fails any check.
std::optional<UnsavedWork> decodeUnsavedWork(QByteArrayView bytes, QString* error = nullptr);

// Puts the document's part of the work back (score length, voices, boxes, notes and beats), as
// loading a score file would, with the handlers of the boxes running: the instruments are sent
// and the pitches rebuilt. Made for the document of a fresh start (the score is never
// shortened).
void restoreUnsavedWork(ScoreDocument& document, const UnsavedWork& work);

} // namespace orvante
