#pragma once

#include <QString>

namespace orvante {

// The folder that holds the program's own files ("instrmid.txt", "BEETH5.WAV", the artwork).
// A build folder keeps them beside the program; an installed program finds them in its data
// folder (<prefix>/share/orvante, found relative to the program, so any prefix works).
QString programFolderFor(const QString& programDir);
QString programFolder();

// Where the user's own files start (the file dialog, the recording's default name): the program
// folder while it can be written to, as in a build folder, and otherwise the user's music folder
// (made when missing; the home folder when it cannot be), since an installed program's folder is
// for its own files. A folder nobody has write permission for counts as read-only even for root.
QString userFilesFolderFor(const QString& programFolder, const QString& musicFolder);
QString userFilesFolder();

// Where the program keeps what must outlive a run (the unsaved work, the recordings under way):
// "$XDG_STATE_HOME/orvante", or "~/.local/state/orvante" when that is unset or relative.
QString userStateFolder();

} // namespace orvante
