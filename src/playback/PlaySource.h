#pragma once

#include <QString>

namespace orvante {

// What Play and Stop act on, decided afresh by each of them from the control panel.
enum class PlaySource { Score, WaveFile, MidiFile, CdTrack };

// playFileName: the file-name box's text with spaces trimmed from both ends, upper-cased.
QString PlayFileNameOf(const QString& fileNameText);

// "CD Trk" selected: the CD; otherwise a name whose last three characters are "WAV" or "MID"
// (after upper-casing, so any letter case; no dot needed); anything else is the score.
PlaySource PlaySourceOf(bool cdSelected, const QString& playFileName);

} // namespace orvante
