#pragma once

#include <QString>
#include <optional>

namespace orvante {

// How a sound file holds its sound: a PCM WAV file, or one of the compressed kinds a piece is
// shared in. The file's name says which by its extension.
enum class SoundCodec {
    Wave,   // .wav: PCM, 8 or 16 bits
    Flac,   // .flac: lossless, 8 or 16 bits
    Vorbis, // .ogg: Ogg Vorbis
    Opus,   // .opus: Ogg Opus, at 8, 12, 16, 24 or 48 kHz only
    Mp3,    // .mp3: MPEG-1/2 Layer III
};

// The codec a file name asks for by its extension, in any letter case; nothing for any other
// name (no extension, or one of another kind).
std::optional<SoundCodec> SoundCodecOfFileName(const QString& fileName);

// The extension of the codec's files, without the dot ("wav", "flac", "ogg", "opus", "mp3").
QString SoundCodecExtension(SoundCodec codec);

// The extensions that can be written, for messages: ".wav, .flac, .ogg, .opus and .mp3".
QString WritableSoundFileExtensions();

// The sample rate the codec writes for the one asked for: the same where the codec takes it,
// else the nearest it takes (Opus: 11,025 Hz becomes 12,000, 22,050 becomes 24,000 and 44,100
// becomes 48,000).
int SoundCodecRate(SoundCodec codec, int samplesPerSecond);

} // namespace orvante
