#pragma once

#include <QString>

namespace orvante {

class MediaControl;

// A file name as one quoted command element: any name works and nothing in it acts as a word.
QString QuoteMediaName(const QString& name);
// The number a reply starts with (0 when it starts with none).
double MediaReplyNumber(const QString& reply);

// The play and stop sequences of the media sources, as commands over MediaControl.
void PlayWaveFile(MediaControl& media, const QString& fileName);
void StopWaveFile(MediaControl& media);
void PlayMidiFile(MediaControl& media, const QString& fileName);
void StopMidiFile(MediaControl& media);
// Plays the disc from the start of the track named by trackText (read leniently, rounded) to
// its end; does nothing without a disc or with a track that has no position.
void PlayCdTrack(MediaControl& media, const QString& trackText);
void StopCdAudio(MediaControl& media);

} // namespace orvante
