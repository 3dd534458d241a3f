#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace orvante {

// One of the sixteen PCM formats the recording window offers, identified by its caption.
struct RecordingFormat {
    QString caption;
    int samplesPerSecond = 0;
    int bitsPerSample = 0;
    int channels = 0;

    int blockAlignment() const { return channels * bitsPerSample / 8; }
    int bytesPerSecond() const { return samplesPerSecond * blockAlignment(); }
};

// The formats in list order. Their captions are shown exactly as written, "Hz" and all.
const std::vector<RecordingFormat>& RecordingFormats();
QStringList RecordingFormatCaptions();

// List index of the format selected when the window opens (format 8: 11,025 Hz 16-bit stereo).
inline constexpr int kDefaultFormatIndex = 7;

// The format with this caption; nullptr when no format has it.
const RecordingFormat* FindRecordingFormat(const QString& caption);

// The capture device's format command, e.g. "set capture samplespersec 11025 channels 2
// bitspersample 16 alignment 4 bytespersec 44100".
QString CaptureFormatCommand(const RecordingFormat& format);

} // namespace orvante
