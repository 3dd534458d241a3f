#pragma once

#include "playback/OfflinePlayback.h"
#include "sound/audiofiles/WaveWriter.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace orvante {

// The command line that plays a score without the window:
//   orvante render SCORE.sng OUT.wav|.flac|.ogg|.opus|.mp3 [--format N] [--tempo MS]
//                  [--voices LIST] [--instruments P1,P2,P3,P4] [--octaves O1,O2,O3,O4]
//                  [--first N] [--last N]
//   orvante export-midi SCORE.sng OUT.mid [the same options but --format] [--as-played]
//   orvante export-musicxml SCORE.sng OUT.musicxml [the same options but --format]
struct PlaybackCommandLine {
    enum class Mode { Render, ExportMidi, ExportMusicXml };
    Mode mode = Mode::Render;
    QString scoreFile;
    QString outputFile;
    int format = 16;       // 1..16, as the recording window lists them
    bool asPlayed = false; // export-midi: the messages as the player sends them, unpaired
    PlaybackSettings settings;
};

// Parses the arguments after the program name (the first one names the mode). Returns nothing
// and sets the error text on a bad command line.
std::optional<PlaybackCommandLine> ParsePlaybackCommandLine(const QStringList& arguments,
                                                            QString* error);

// The recording format n (1..16): 8,000, 11,025, 22,050 or 44,100 samples per second, each as
// 8-bit mono, 8-bit stereo, 16-bit mono and 16-bit stereo.
WaveFormat RecordingFormatNumber(int n);

QString PlaybackCommandLineUsage();

// Runs the command when the first argument is "render", "export-midi" or "export-musicxml" and
// returns the exit code (0 done, 1 the work failed, 2 a bad command line); nothing for any other
// command line. Messages go to stderr; a progress bar too, when it is a terminal.
std::optional<int> RunPlaybackCommandLine(int argc, char** argv);

} // namespace orvante
