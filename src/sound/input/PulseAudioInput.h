#pragma once

#include "sound/input/BurstPeriod.h"
#include "sound/input/InputDevice.h"
#include "sound/server/PulseClient.h"

#include <memory>
#include <optional>

struct pa_stream;

namespace orvante {

// The default source of a PulseAudio (or PipeWire-Pulse) sound server, recorded on the client
// library's own thread into a stream of engine-rate stereo, each piece stamped with when it came.
//
// Everything the server holds for the stream is read the moment it is told of it, and the
// server is asked to keep seconds of sound for it: after the program stalled, the backlog comes
// in at once and whole, so no frame is lost and none shifts what follows. Ten times a second the
// server is asked how long ago the stream's latest frame was captured, and the stream is told
// when its frames sounded (InputStream::sounded); for the monitor of a sink, that is when the
// sink's sound is heard, its latency after the monitor captured it.
class PulseAudioInput : public InputDevice {
public:
    // Null when no sound server answers (`serverAnswered` false: none is there), it hangs, or it
    // has no default source. Can block for a few seconds: not on the window's or the audio
    // thread.
    static std::unique_ptr<PulseAudioInput> open(bool* serverAnswered = nullptr);
    // Whether the server names a default source that exists (false when it hangs), nullopt when
    // no server is there. Asked without recording (a desktop shows every recording stream as the
    // microphone in use).
    static std::optional<bool> exists();
    ~PulseAudioInput() override;

    InputStream& stream() override { return m_stream; }

private:
    PulseAudioInput();
    bool openStream();
    // Whether the source is a sink's monitor on PipeWire (under the lock; blocks a moment).
    bool isMonitorOnPipeWire();

    static void onStreamState(pa_stream* stream, void* self);
    static void onRead(pa_stream* stream, std::size_t bytes, void* self);
    static void onTiming(pa_stream* stream, int success, void* self);
    void read();
    void askTiming();

    InputStream m_stream;
    PulseClient m_client;
    pa_stream* m_record = nullptr;
    // The client library's thread's: a question about the stream's timing on its way, and when
    // the latest was asked.
    bool m_timingAsked = false;
    qint64 m_timingAskedNs = 0;
    // A monitor on PipeWire: its frames sounded a cycle of the server's graph earlier than the
    // timing says, and the cycle is the period of the bursts its pieces come in.
    bool m_cycleLate = false;
    BurstPeriod m_bursts;
};

} // namespace orvante
