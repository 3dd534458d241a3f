/*
 * Builds a help text as a list of lines, one section after another, and joins them at the end. An
 * empty entry in the list becomes a blank line, which sets a heading off from its text and one
 * section from the next. Only the names and the number of the formats come from the caller; the
 * rest is fixed wording, and some of it relies on the order of those formats.
 */
#include "guidance/RecordingHelpText.h"

#include "guidance/TextLines.h"

namespace orvante {

// Nothing is cached, so the result follows the labels passed in. With an empty list the text is
// still built: it says there are 0 formats and lists none.
QString BuildRecordingHelp(const QStringList& formatLabels) {
    QStringList t;
    t << QStringLiteral("USING THE RECORDING MODULE ") << QString()
      << QStringLiteral(
             "The recording module makes CD-quality WAV recordings of ORVANTE scores, MIDI files "
             "and CD tracks: while it records, everything ORVANTE plays goes into the file, and "
             "with Record Sound Input checked a microphone or any other sound input too. "
             "Recordings in a 16-bit format can be turned into MP3 files with an MP3 encoder of "
             "your choice; ORVANTE does not include one.")
      << QString();

    // The arg() call binds before <<, so it fills %1 in this one string only. The number is taken
    // from the list itself and so agrees with the lines that follow.
    t << QStringLiteral("CONVERSION FORMATS") << QString()
      << QStringLiteral("There are %1 formats, from 8-bit telephone quality to 16-bit stereo CD "
                        "quality:")
             .arg(formatLabels.size());
    // The + binds before <<, so the indent and the label form a single entry and share one line.
    for (const QString& label : formatLabels) {
        t << QStringLiteral("  ") + label;
    }
    // This paragraph speaks of the last two formats by position, so it holds only while the
    // caller's list ends with the CD-quality ones. The 10 MB fits 44,100 samples a second x 2
    // channels x 2 bytes x 60 seconds = 10,584,000 bytes.
    t << QString()
      << QStringLiteral(
             "The last two formats give CD quality at a heavy cost in disk space (the last one "
             "takes about 10 MB a minute). Make sure there is enough free space on the disk "
             "before you record.")
      << QString();

    t << QStringLiteral("CONVERTING AN \"SNG\" SCORE TO WAV FORMAT") << QString()
      << QStringLiteral("See \"Recording a \"WAV\" file from a \"SNG\" score\" in the main help "
                        "text (Help > Help File in the main window).")
      << QString();

    t << QStringLiteral("CONVERTING A CD TO WAV FORMAT") << QString()
      << QStringLiteral("1. In the main window, check the CD Trk option and choose the track "
                        "with the arrows beside the track number.")
      << QStringLiteral("2. Click Record (the CD button) to open the recording module.")
      << QStringLiteral("3. Enter the name of the WAV file to write, or keep the name offered.")
      << QStringLiteral("4. Click Start Recording: the track plays and is recorded.")
      << QStringLiteral("5. Click Stop Recording when the track has ended; the recording runs "
                        "until you do.")
      << QString();

    t << QStringLiteral("CONVERTING A MIDI FILE TO WAV FORMAT") << QString()
      << QStringLiteral("1. Load a MIDI file (*.mid) with Open File in the File menu, so that its "
                        "name stands in the file-name box.")
      << QStringLiteral("2. Click Record (the CD button) to open the recording module.")
      << QStringLiteral("3. Enter the name of the WAV file to write, or keep the name offered.")
      << QStringLiteral("4. Click Start Recording: the MIDI file plays and is recorded.")
      << QStringLiteral("5. Click Stop Recording when the file has ended; the recording runs "
                        "until you do.")
      << QStringLiteral("If the MIDI file does not start or an error is shown, check that the "
                        "file-name box names a readable MIDI file, then repeat from step 2.")
      << QString();

    // The last section adds no empty entry after its text, so the finished string ends without a
    // line break.
    t << QStringLiteral("RECORDING TWO OR MORE INPUT SIGNALS") << QString()
      << QStringLiteral(
             "Everything ORVANTE plays at the same time is mixed into one recording, so sources "
             "of different kinds can be recorded together: for example a score with a MIDI file "
             "or a CD track, or a microphone while a score plays. Two files of the same kind "
             "cannot play at once.")
      << QString()
      << QStringLiteral(
             "To record a microphone, a line in or any other sound input, check Record Sound "
             "Input in the Record menu before you start recording: the system's default input "
             "is then recorded along with everything ORVANTE plays, in time with it, so a voice "
             "sung along with the score lands in time in the file. The item is grey, and says "
             "why, when there is no input device.");
    return joinTextLines(t);
}

} // namespace orvante
