/*
 * Records incoming MIDI into a fixed buffer from JACK's process callback while the test thread may
 * read it. The constructor opens the client, registers port and callbacks and activates; if any of
 * that fails, m_client ends up null. process() fills slots first and publishes the count
 * afterwards, and events() copies only the slots that count covers, so no lock is needed.
 */
#include "support/JackMidiReceiver.h"

#include <algorithm>
#include <jack/jack.h>
#include <jack/midiport.h>

namespace orvante::test {

// The first byte lands lowest: 90 3C 40 becomes 0x403C90.
quint32 JackMidiReceiver::Event::packed() const {
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value |= quint32{bytes[static_cast<std::size_t>(i)]} << (8 * i);
    return value;
}

// All 65536 slots exist from the start, so the callback never allocates; once they are full,
// further events are dropped.
JackMidiReceiver::JackMidiReceiver(const QString& clientName) : m_events(1 << 16) {
    jack_status_t status{};
    m_client = jack_client_open(clientName.toUtf8().constData(), JackNoStartServer, &status);
    if (!m_client)
        return;
    m_port = jack_port_register(m_client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    // Callbacks have to be set before jack_activate(), which starts the calls to process().
    jack_set_process_callback(m_client, &JackMidiReceiver::process, this);
    jack_set_xrun_callback(m_client, &JackMidiReceiver::xrun, this);
    if (!m_port || jack_activate(m_client) != 0) {
        jack_client_close(m_client);
        m_client = nullptr;
        return;
    }
    m_portName = QString::fromUtf8(jack_port_name(m_port));
    m_rate = jack_get_sample_rate(m_client);
}

JackMidiReceiver::~JackMidiReceiver() {
    vanish();
}

void JackMidiReceiver::vanish() {
    if (!m_client)
        return;
    jack_client_close(m_client);
    m_client = nullptr;
}

std::vector<JackMidiReceiver::Event> JackMidiReceiver::events() const {
    const std::size_t count = m_count.load(std::memory_order_acquire);
    return {m_events.begin(), m_events.begin() + static_cast<std::ptrdiff_t>(count)};
}

int JackMidiReceiver::process(unsigned frames, void* self) {
    auto* receiver = static_cast<JackMidiReceiver*>(self);
    void* buffer = jack_port_get_buffer(receiver->m_port, frames);
    const jack_nframes_t start = jack_last_frame_time(receiver->m_client);
    const jack_nframes_t count = jack_midi_get_event_count(buffer);
    // Relaxed is enough here, as this callback is the only writer of m_count.
    std::size_t used = receiver->m_count.load(std::memory_order_relaxed);
    for (jack_nframes_t i = 0; i < count && used < receiver->m_events.size(); ++i) {
        jack_midi_event_t in;
        if (jack_midi_event_get(&in, buffer, i) != 0)
            continue;
        Event& event = receiver->m_events[used++];
        // in.time is an offset within the period: a period starting at frame 48000 and an offset
        // of 17 give 48017.
        event.frame = start + in.time;
        // A longer message, such as a system-exclusive one, keeps only its first three bytes.
        event.size = static_cast<int>(std::min<std::size_t>(in.size, 3));
        std::copy(in.buffer, in.buffer + event.size, event.bytes.begin());
    }
    receiver->m_count.store(used, std::memory_order_release);
    return 0;
}

int JackMidiReceiver::xrun(void* self) {
    static_cast<JackMidiReceiver*>(self)->m_xruns.fetch_add(1, std::memory_order_acq_rel);
    return 0;
}

} // namespace orvante::test
