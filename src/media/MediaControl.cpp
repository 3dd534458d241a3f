/*
 * Turns media result codes into sentences for the user, and shuts down the media devices by
 * sending text commands through MciCommand. The two functions share no state.
 */
#include "media/MediaControl.h"

namespace orvante {

QString MciResultText(MciResult code) {
    switch (code) {
    case MciError::Ok:
        // Success gives a null string, so an empty text means there is nothing to report.
        return QString();
    case MciError::UnknownCommand:
        return QStringLiteral("The media command is not recognised.");
    case MciError::BadSyntax:
        return QStringLiteral("The media command is incomplete or has words it does not take.");
    case MciError::UnknownDevice:
        return QStringLiteral("There is no media device of this type.");
    case MciError::NotOpen:
        return QStringLiteral("The media device is not open.");
    case MciError::AliasInUse:
        return QStringLiteral("A media device is already open under this name.");
    case MciError::FileNotFound:
        return QStringLiteral("The media file cannot be found or opened.");
    case MciError::BadFile:
        return QStringLiteral("The media file is damaged or of a kind the device cannot play.");
    case MciError::NoMedia:
        return QStringLiteral("There is no audio CD in the drive.");
    case MciError::BadParameter:
        return QStringLiteral("A value in the media command is out of range.");
    case MciError::NotSupported:
        return QStringLiteral("The media device does not support this command.");
    case MciError::DeviceBusy:
        return QStringLiteral("Every media device of this type is in use.");
    case MciError::NothingRecorded:
        return QStringLiteral("Nothing has been recorded to save.");
    case MciError::WriteFailed:
        return QStringLiteral("The recording could not be written; it is kept until it is saved "
                              "or closed.");
    case MciError::NoSound:
        return QStringLiteral("The sound system cannot do this now (not enough memory).");
    case MciError::NoAudioTracks:
        return QStringLiteral("The disc in the CD drive has no audio tracks.");
    case MciError::CutShort:
        return QStringLiteral("The recording stopped early because its file could not grow; what "
                              "was recorded until then is saved.");
    default:
        // A code without a case above still gives a readable message, with its number in it.
        return QStringLiteral("Unknown media error %1.").arg(code);
    }
}

void MediaControl::StopAllMedia() {
    // All four stops go out before the first close. No save is among the commands, and by the
    // WriteFailed text an unsaved recording is kept only until it is closed, so a caller that
    // wants to keep it has to save it first.
    static const char* const commands[] = {"stop sound",    "stop midi",    "stop cdaudio",
                                           "stop capture",  "close sound",  "close midi",
                                           "close cdaudio", "close capture"};
    // Results are not looked at, so an error code returned for one device, for instance because it
    // is not open, does not keep the remaining commands from being sent.
    for (const char* command : commands)
        MciCommand(QString::fromLatin1(command));
}

} // namespace orvante
