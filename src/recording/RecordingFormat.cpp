/*
 * Holds the table of recording formats and derives from it the list of captions, the lookup by
 * caption and the capture command. The caption is the key between the window's list and the
 * numbers, so its text must stay the same in both.
 */
#include "recording/RecordingFormat.h"

namespace orvante {

const std::vector<RecordingFormat>& RecordingFormats() {
    // Built once, on the first call, and never changed, so pointers into it stay valid until the
    // program ends. The order counts: kDefaultFormatIndex picks a row by position. The rates in
    // the captions are bytes per second divided by 1024 and cut off: 44100 * 4 / 1024 gives 172.
    static const std::vector<RecordingFormat> formats = {
        {QStringLiteral("8.000kHz, 8bit Mono, 7k/sec"), 8000, 8, 1},
        {QStringLiteral("8.000kHz, 8bit Stereo, 15k/sec"), 8000, 8, 2},
        {QStringLiteral("8.000kHz, 16bit Mono, 15k/sec"), 8000, 16, 1},
        {QStringLiteral("8.000kHz, 16bit Stereo, 31k/sec"), 8000, 16, 2},
        {QStringLiteral("11.025kHz, 8bit Mono, 10k/sec"), 11025, 8, 1},
        {QStringLiteral("11.025kHz, 8bit Stereo, 21k/sec"), 11025, 8, 2},
        {QStringLiteral("11.025kHz, 16bit Mono, 21k/sec"), 11025, 16, 1},
        {QStringLiteral("11.025kHz, 16bit Stereo, 43k/sec"), 11025, 16, 2},
        {QStringLiteral("22.050Hz, 8bit Mono, 21k/sec"), 22050, 8, 1},
        {QStringLiteral("22.050Hz, 8bit Stereo, 43k/sec"), 22050, 8, 2},
        {QStringLiteral("22.050Hz, 16bit Mono, 43k/sec"), 22050, 16, 1},
        {QStringLiteral("22.050Hz, 16bit Stereo, 86k/sec"), 22050, 16, 2},
        {QStringLiteral("44.100Hz, 8bit Mono, 43k/sec"), 44100, 8, 1},
        {QStringLiteral("44.100Hz, 8bit Stereo, 86k/sec"), 44100, 8, 2},
        {QStringLiteral("44.100Hz, 16bit Mono, 86k/sec"), 44100, 16, 1},
        {QStringLiteral("44.100Hz, 16bit Stereo, 172k/sec"), 44100, 16, 2},
    };
    return formats;
}

QStringList RecordingFormatCaptions() {
    QStringList captions;
    for (const RecordingFormat& format : RecordingFormats()) {
        captions.append(format.caption);
    }
    return captions;
}

// The match is exact, including case and spaces. The pointer refers to the shared table and must
// not be deleted.
const RecordingFormat* FindRecordingFormat(const QString& caption) {
    for (const RecordingFormat& format : RecordingFormats()) {
        if (format.caption == caption) {
            return &format;
        }
    }
    return nullptr;
}

// Alignment and byte rate are worked out from the other three: 22050 Hz, 16 bit, stereo gives 2 *
// 16 / 8 = 4 and 22050 * 4 = 88200.
QString CaptureFormatCommand(const RecordingFormat& format) {
    return QStringLiteral("set capture samplespersec %1 channels %2 bitspersample %3 alignment %4 "
                          "bytespersec %5")
        .arg(format.samplesPerSecond)
        .arg(format.channels)
        .arg(format.bitsPerSample)
        .arg(format.blockAlignment())
        .arg(format.bytesPerSecond());
}

} // namespace orvante
