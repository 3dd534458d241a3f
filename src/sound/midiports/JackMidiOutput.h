#pragma once

#include "midi/MidiPort.h"
#include "sound/engine/SpscQueue.h"

#include <QStringList>
#include <QtGlobal>
#include <array>
#include <atomic>
#include <memory>
#include <optional>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

namespace orvante {

// One MIDI output to another JACK client's MIDI input. Messages carry a time on the server's
// frame clock (see clockFrame()); the process callback writes each at its own frame of the cycle it
// falls in, so the receiver sees the exact spacing. Nothing here starts a JACK server.
class JackMidiOutput {
public:
    // "client:port" of every MIDI input of other clients; empty when no server runs.
    static QStringList inputPorts();

    // Connects a new output of ours to the named input; nullptr (and *error set) on failure.
    static std::unique_ptr<JackMidiOutput> open(const QString& portName, MidiResult* error);
    ~JackMidiOutput();
    JackMidiOutput(const JackMidiOutput&) = delete;
    JackMidiOutput& operator=(const JackMidiOutput&) = delete;

    // Queues one to three bytes, to sound at atFrame (a clockFrame() value) or at once.
    MidiResult send(const unsigned char* bytes, int size, std::optional<qint64> atFrame);
    // The server's frame clock, counted in engine frames (MidiPort::FrameRate per second), so
    // that times the player derives from it land on exact frames of the receiver.
    qint64 clockFrame() const;
    // The input went away or the server stopped.
    bool lost() const { return m_lost.load(std::memory_order_acquire); }

private:
    struct Event {
        bool timed = false;
        quint32 dueFrame = 0; // the JACK frame it is due at, when timed
        std::array<unsigned char, 3> bytes{};
        int size = 0;
    };
    static constexpr std::size_t Capacity = 4096;

    JackMidiOutput() = default;
    static int process(unsigned frames, void* self);
    static void shutdown(void* self);
    static void connectionChanged(unsigned a, unsigned b, int connected, void* self);
    void writeCycle(unsigned frames);

    jack_client_t* m_client = nullptr;
    jack_port_t* m_port = nullptr;
    SpscQueue<Event, Capacity> m_queue;
    // Events taken from the queue but due in a later cycle (process thread only).
    std::array<Event, Capacity> m_pending{};
    std::size_t m_pendingHead = 0;
    std::size_t m_pendingCount = 0;
    std::atomic<bool> m_lost{false};
    std::atomic<bool> m_connected{false};
    qint64 m_rate = 48000;
};

} // namespace orvante
