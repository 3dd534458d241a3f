#pragma once

#include <QString>
#include <optional>

namespace orvante {

// True when the trimmed name ends in ".wav" or ".WAV" (exactly these two letter cases): a WAV
// file is named for playing, and the recording window refuses to record then.
bool IsWavFileName(const QString& fileNameText);

// The recording's default file name from the main window's file-name box:
// - three characters or fewer: `currentDir` + "/ORVANTE.WAV";
// - a WAV name (see IsWavFileName): nullopt, the window warns and keeps its name;
// - otherwise the trimmed name with its last three characters replaced by "WAV"
//   ("/songs/tune.sng" becomes "/songs/tune.WAV").
std::optional<QString> DefaultRecordingName(const QString& fileNameText, const QString& currentDir);

// The default name with its folder as it is on disk. The file-name box shows a score's name in
// capitals, so the default formed from it names "/HOME/ME/MY SONGS/TUNE.WAV" for a score in
// "/home/me/My Songs": the folder is matched part by part ignoring case (resolveRealPath), while
// the file name stays as formed. A folder that exists as written, or that nothing on disk
// matches, stays as written.
QString WithFolderOnDisk(const QString& name);

// The name the window shows before any default applies: "Test.wav" in the user's home folder.
QString InitialRecordingName();

} // namespace orvante
