/*
 * Sends MIDI messages to a JACK input port from a client of our own. The sender only puts events
 * in a queue; JACK's process callback moves them to a pending ring and writes those due in the
 * current cycle, at their frame within it. Events leave in the order they were queued, so one that
 * is not due yet holds back those behind it. Other JACK callbacks mark the output lost when the
 * server ends or our port is disconnected, and from then on sending is refused.
 */
#include "sound/midiports/JackMidiOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <jack/jack.h>
#include <jack/midiport.h>

namespace orvante {

namespace {

constexpr const char* ClientName = "ORVANTE";

void quiet(const char*) {}

// The JACK library prints every failed connection attempt; a missing server is no error here.
jack_client_t* openClient(const char* name) {
    jack_set_error_function(&quiet);
    jack_set_info_function(&quiet);
    jack_status_t status{};
    // JackNoStartServer keeps a mere look at the ports from launching a server; without a running
    // one this gives null.
    return jack_client_open(name, JackNoStartServer, &status);
}

} // namespace

QStringList JackMidiOutput::inputPorts() {
    QStringList names;
    jack_client_t* client = openClient("ORVANTE list");
    if (!client)
        return names;
    // Only inputs are listed, and our clients own no MIDI input, so none of ours appears.
    if (const char** ports =
            jack_get_ports(client, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput)) {
        // The array ends with a null pointer and is freed as one block, so the names are copied
        // out first.
        for (const char** port = ports; *port; ++port)
            names.append(QString::fromUtf8(*port));
        jack_free(ports);
    }
    jack_client_close(client);
    return names;
}

std::unique_ptr<JackMidiOutput> JackMidiOutput::open(const QString& portName, MidiResult* error) {
    const auto fail = [error](MidiResult code) {
        if (error)
            *error = code;
        return nullptr;
    };
    std::unique_ptr<JackMidiOutput> out(new JackMidiOutput);
    out->m_client = openClient(ClientName);
    if (!out->m_client)
        return fail(MidiError::PortVanished);
    out->m_port =
        jack_port_register(out->m_client, "midi out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    if (!out->m_port)
        return fail(MidiError::NoMemory);
    // The callbacks are set before activation, after which JACK may call them at any moment. They
    // keep the raw pointer, which stays valid because the object itself does not move when its
    // unique_ptr does.
    jack_set_process_callback(out->m_client, &JackMidiOutput::process, out.get());
    jack_on_shutdown(out->m_client, &JackMidiOutput::shutdown, out.get());
    jack_set_port_connect_callback(out->m_client, &JackMidiOutput::connectionChanged, out.get());
    out->m_rate = jack_get_sample_rate(out->m_client);
    if (jack_activate(out->m_client) != 0)
        return fail(MidiError::PortBusy);
    const QByteArray target = portName.toUtf8();
    if (!jack_port_by_name(out->m_client, target.constData()))
        return fail(MidiError::PortVanished);
    // JACK connects only ports of an active client, so this has to follow jack_activate().
    if (jack_connect(out->m_client, jack_port_name(out->m_port), target.constData()) != 0)
        return fail(MidiError::PortBusy);
    // Set only once the connection stands; connectionChanged() ignores disconnections before that.
    out->m_connected.store(true, std::memory_order_release);
    if (error)
        *error = MidiError::Ok;
    return out;
}

JackMidiOutput::~JackMidiOutput() {
    if (!m_client)
        return;
    // Stops the process callback before the client and this object go away.
    jack_deactivate(m_client);
    jack_client_close(m_client);
}

qint64 JackMidiOutput::clockFrame() const {
    // Widened before the multiplication, which would overflow 32 bits.
    return static_cast<qint64>(jack_frame_time(m_client)) * MidiPort::FrameRate / m_rate;
}

MidiResult JackMidiOutput::send(const unsigned char* bytes, int size,
                                std::optional<qint64> atFrame) {
    if (lost())
        return MidiError::PortVanished;
    Event event;
    event.size = std::clamp(size, 0, 3);
    std::copy(bytes, bytes + event.size, event.bytes.begin());
    if (atFrame) {
        // Converted from engine frames to the server's rate; adding half the divisor rounds to the
        // nearest frame.
        event.timed = true;
        // The frame clock is 32 bits wide and wraps; the process callback compares modulo 2^32.
        event.dueFrame = static_cast<quint32>((*atFrame * m_rate + MidiPort::FrameRate / 2) /
                                              MidiPort::FrameRate);
    }
    return m_queue.push(event) ? MidiError::Ok : MidiError::QueueFull;
}

int JackMidiOutput::process(unsigned frames, void* self) {
    static_cast<JackMidiOutput*>(self)->writeCycle(frames);
    // Any other value would make JACK drop the client from its processing.
    return 0;
}

void JackMidiOutput::writeCycle(unsigned frames) {
    void* buffer = jack_port_get_buffer(m_port, frames);
    // Needed in every cycle, even one with nothing to send, because the buffer does not start out
    // empty.
    jack_midi_clear_buffer(buffer);
    // When the ring is full, the rest stays in the queue for a later cycle.
    while (m_pendingCount < Capacity) {
        const std::optional<Event> event = m_queue.pop();
        if (!event)
            break;
        m_pending[(m_pendingHead + m_pendingCount) % Capacity] = *event;
        ++m_pendingCount;
    }
    const jack_nframes_t cycleStart = jack_last_frame_time(m_client);
    jack_nframes_t previous = 0;
    while (m_pendingCount > 0) {
        const Event& event = m_pending[m_pendingHead];
        jack_nframes_t offset = 0;
        if (event.timed) {
            // The signed difference is the distance from this cycle, across a wrap too.
            const auto distance = static_cast<std::int32_t>(event.dueFrame - cycleStart);
            // With 256 frames from 4294967200, an event due at 50 is 146 away and is written at
            // offset 146; one due at 300 is 396 away and waits. A negative distance means it is
            // late and goes out at offset 0.
            if (distance >= static_cast<std::int32_t>(frames))
                break; // a later cycle's; everything behind it waits too, keeping the order
            offset = distance > 0 ? static_cast<jack_nframes_t>(distance) : 0;
        }
        // JACK takes a cycle's events only in rising order of offset, so an untimed one behind an
        // event at 146 goes to 146 as well.
        offset = std::max(offset, previous);
        if (jack_midi_event_write(buffer, offset, event.bytes.data(),
                                  static_cast<std::size_t>(event.size)) != 0)
            break; // the cycle's buffer is full: the rest goes out in the next one
        previous = offset;
        // Taken off only after it was written, so an event the buffer refused is tried again.
        m_pendingHead = (m_pendingHead + 1) % Capacity;
        --m_pendingCount;
    }
}

void JackMidiOutput::shutdown(void* self) {
    static_cast<JackMidiOutput*>(self)->m_lost.store(true, std::memory_order_release);
}

void JackMidiOutput::connectionChanged(unsigned a, unsigned b, int connected, void* self) {
    auto* out = static_cast<JackMidiOutput*>(self);
    // Only a disconnection after open() succeeded can mean loss.
    if (connected || !out->m_connected.load(std::memory_order_acquire))
        return;
    jack_port_t* ours = out->m_port;
    // Our port may be at either end of the pair. Nothing here clears the mark; sending again takes
    // a newly opened output.
    if (jack_port_by_id(out->m_client, a) == ours || jack_port_by_id(out->m_client, b) == ours)
        out->m_lost.store(true, std::memory_order_release);
}

} // namespace orvante
