#pragma once

namespace orvante {

// False when the system plainly has no sound device or sound server to try.
bool MaySoundDeviceExist();

// Starts the audio library for a real sound driver and returns the driver's name, or null (with
// the library stopped again) when there is none: its dummy driver (a device that plays nothing)
// does not count. The disk driver, which the library takes only where it is named
// (SDL_AUDIODRIVER=disk), plays into a file and records from one (SDL_DISKAUDIOFILE,
// SDL_DISKAUDIOFILEIN): named, it is taken. Each success is balanced by StopSdlAudio. These
// functions may be called from several threads.
const char* StartSdlAudio();
void StopSdlAudio();

// Opens and starts the default playback or capture device in the engine's float format, with
// `bufferFrames` frames a callback (the device's own choice in `obtainedFrames`); 0 when it
// cannot be opened.
unsigned OpenSdlFloatDevice(bool capture, unsigned short bufferFrames,
                            void (*callback)(void*, unsigned char*, int), void* userdata,
                            int* obtainedFrames = nullptr);
void CloseSdlDevice(unsigned device);

// Whether the audio library (once started) names a default capture device: a microphone, a line
// in, or whatever the desktop's sound settings make the default input. Can block for a moment
// (it asks the sound server).
bool SdlCaptureDeviceExists();

} // namespace orvante
