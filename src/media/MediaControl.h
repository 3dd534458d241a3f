#pragma once

#include <QString>
#include <QtGlobal>

namespace orvante {

// Result of a media-control command; 0 is success.
using MciResult = quint32;

namespace MciError {
constexpr MciResult Ok = 0;
constexpr MciResult UnknownCommand = 1;   // the first word is no command we know
constexpr MciResult BadSyntax = 2;        // a missing or unexpected word, an unclosed quote
constexpr MciResult UnknownDevice = 3;    // "open" names a device type we do not have
constexpr MciResult NotOpen = 4;          // no device is open under this alias
constexpr MciResult AliasInUse = 5;       // "open" with an alias that is already open
constexpr MciResult FileNotFound = 6;     // the element file cannot be opened
constexpr MciResult BadFile = 7;          // the file is not one the device can play
constexpr MciResult NoMedia = 8;          // no disc (or no audio track) in the CD device
constexpr MciResult BadParameter = 9;     // a number out of range or a bad format
constexpr MciResult NotSupported = 10;    // the device does not do this
constexpr MciResult DeviceBusy = 11;      // every device of this type is in use
constexpr MciResult NothingRecorded = 12; // "save" before anything was recorded
constexpr MciResult WriteFailed = 13;     // the file could not be written completely
constexpr MciResult NoSound = 14;         // the sound system cannot do it (out of memory)
constexpr MciResult NoAudioTracks = 15;   // the disc holds no audio
constexpr MciResult CutShort = 16;        // a recording stopped early when its file could not
                                          // grow (see "status <alias> fault"); it is saved up
                                          // to that point
} // namespace MciError

// Our standard wording for a result code.
QString MciResultText(MciResult code);

// The media-control layer: one command string in, a result code and a reply text out.
// Elements (file names) may be quoted with double quotes; inside quotes "" stands for one ".
class MediaControl {
public:
    virtual ~MediaControl() = default;

    // On success the reply holds the answer (a number for "status", otherwise empty); on
    // failure it holds the error text.
    virtual MciResult MciCommand(const QString& command, QString* reply = nullptr) = 0;

    // Stops and closes every device by its alias, in the program's fixed order.
    void StopAllMedia();
};

} // namespace orvante
