#pragma once

#include "score/Score.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <string_view>

namespace orvante {

class ScoreDocument;

// The ".sng" score file: the header line, one line of eight comma-terminated fields per column
// (row and beat value of voices 1..4), then two empty lines; CR LF line ends, ASCII only.
//
//   ORVANTE  SCORE
//   0,4,0,4,0,4,0,4,        all four voices rest: rows written as 0
//   7,4,-3,4,-3,4,-3,4,     otherwise: each voice's row, a rest as -3
//
// A row is floor((head top + 75) / 60); a beat value is the beat box read leniently, written as
// its shortest decimal text ("4", "12", "0.5").

inline constexpr std::string_view kScoreHeader = "ORVANTE  SCORE";

// The line of one column (no line end).
QString BuildColumnLine(const Score& score, int column);

// The header and the lines of columns 1..lastColumn (lenient number, columns past the note count
// skipped). The document form takes the last column from Text4; the first column plays no part.
QStringList BuildScoreLines(const Score& score, double lastColumn);
QStringList BuildScoreLines(const ScoreDocument& document);

// The bytes of the file holding the lines: each line, then two empty lines, all ended by CR LF.
QByteArray ScoreFileBytes(const QStringList& lines);
// The same bytes for columns 1..lastColumn of a copy of a score's columns (on any thread); and
// for writing a long score piece by piece, the lines of columns first..last alone, each ended by
// CR LF (the file is the header and its CR LF, every column's line, then CR LF CR LF).
QByteArray ScoreFileBytes(const Score::Columns& columns, int lastColumn);
void appendColumnLines(QByteArray& bytes, const Score::Columns& columns, int first, int last);

// Whether LoadScoreFile takes a name: its last four characters, after trimming spaces, are exactly
// ".sng" or ".SNG".
bool isScoreFileName(const QString& fileName);

// The number of lines of a file's text as the loader counts them: lines end with CR LF, LF or CR;
// a last line without an ending counts when it is not empty.
qint64 countScoreLines(std::string_view text);

// Applies a file's text to the score (without clearing it first): of the last three lines, those
// that are empty or only spaces are dropped; the first line is skipped unread; line k then sets
// column k (columns past the note count are ignored). Each field is the lenient number between its
// commas (text after the eighth comma is ignored; a field whose comma is missing runs to the end
// of the line, and fields past the end of the line are left alone). Beat fields 2, 4, 6, 8 are
// written into the beat boxes of voices 1..4 as shortest decimal text, so field 8 is the column's
// beat value; row r >= 1 puts the head at 60 r - 75, anything else at rest.
void ParseScoreLines(Score& score, std::string_view text);

enum class ScoreLoadResult {
    Loaded,
    NotScoreFileName, // the name does not end in ".sng" or ".SNG": nothing was done
    OpenFailed,       // the file could not be opened: nothing was changed
    ReadFailed,       // the file could not be read to its end: nothing was changed
    TooLarge,         // larger than kMaxScoreFileBytes: nothing was changed
};

inline constexpr qint64 kMaxScoreFileBytes = 256LL * 1024 * 1024;

// Loads a score file: reads it whole, sets the selection to 0 .. L + 1 (L = lines read, the
// header and empty lines included; at most 999, the most the box holds), lengthens the score
// through LineX and AddColumns when it has fewer than L + 1 columns, clears all notes and applies
// the lines. A file that cannot be opened or read leaves the score, the selection and the note
// count as they were.
ScoreLoadResult LoadScoreFile(ScoreDocument& document, const QString& fileName);

// The same from bytes already in memory (also the entry point for fuzzing).
ScoreLoadResult loadScoreFromBytes(ScoreDocument& document, const char* data, std::size_t size);

} // namespace orvante
