#pragma once

namespace orvante {

// False when the system plainly has no sound device or sound server to try.
bool MaySoundDeviceExist();

// Starts the audio library for a real sound driver and returns the driver's name, or null (with
// the library stopped again) when there is none: its dummy and disk drivers do not count. Each
// success is balanced by StopSdlAudio.
const char* StartSdlAudio();
void StopSdlAudio();

// Opens and starts the default playback or capture device in the engine's float format, with
// `bufferFrames` frames a callback; 0 when it cannot be opened.
unsigned OpenSdlFloatDevice(bool capture, unsigned short bufferFrames,
                            void (*callback)(void*, unsigned char*, int), void* userdata);

} // namespace orvante
