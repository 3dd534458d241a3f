#pragma once

#include <QString>

namespace orvante {

// The file dialog shows and compares names as upper-cased text (so "tune.Sng" counts as a score
// file), while the file system here tells "tune.sng" from "TUNE.SNG". These helpers keep the two
// apart: the shown name for the boxes and the checks, the real name for opening and writing.

// The text with leading and trailing spaces removed (spaces only, not tabs or line ends).
QString trimSpaces(const QString& text);

// The name as the boxes show it: trimmed of spaces, upper-cased.
QString shownFileName(const QString& text);

// Whether a shown name counts as a score file: its last four characters are ".sng" or ".SNG".
bool hasScoreEnding(const QString& shownName);

// Whether a shown name is a score kind of name (last three characters "SNG"); anything else is
// taken as a wave or MIDI name.
bool isScoreKind(const QString& shownName);

// The file on disk that a typed or shown path names. Each part of the path that exists exactly
// as written is taken as written; a part that does not is matched against its folder's entries
// ignoring case, and taken when exactly one entry matches; the rest of the path, from the first
// part that matches nothing (or more than one entry), is kept as written. A relative path is
// taken from the current folder. The result is a clean absolute path; an empty text gives "".
QString resolveRealPath(const QString& path);

// The real name the shown name stands for: the hint when the shown name is the hint's shown form
// (the file the user picked in a list), otherwise resolveRealPath of the text.
QString realNameFor(const QString& text, const QString& hint);

} // namespace orvante
