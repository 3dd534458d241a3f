/*
 * Works out what Play and Stop act on from the control panel's state, by comparing name endings
 * with upper-case literals.
 */
#include "playback/PlaySource.h"

namespace orvante {

QString PlayFileNameOf(const QString& fileNameText) {
    qsizetype first = 0;
    qsizetype last = fileNameText.size();
    while (first < last && fileNameText.at(first) == QLatin1Char(' ')) {
        ++first;
    }
    // Text of spaces alone has already brought first up to last, so this loop stops at once and
    // the result is empty.
    while (last > first && fileNameText.at(last - 1) == QLatin1Char(' ')) {
        --last;
    }
    return fileNameText.mid(first, last - first).toUpper();
}

PlaySource PlaySourceOf(bool cdSelected, const QString& playFileName) {
    if (cdSelected) {
        return PlaySource::CdTrack;
    }
    if (playFileName.endsWith(QLatin1String("WAV"))) {
        return PlaySource::WaveFile;
    }
    if (playFileName.endsWith(QLatin1String("MID"))) {
        return PlaySource::MidiFile;
    }
    return PlaySource::Score;
}

} // namespace orvante
