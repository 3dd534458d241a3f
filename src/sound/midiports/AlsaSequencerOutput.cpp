/*
 * Finds ALSA sequencer ports by name and sends short MIDI messages to one of them at chosen times.
 * Opening looks the name up afresh, subscribes the target to a port of ours and starts a queue
 * whose time zero is kept as an engine frame. Sending subtracts that frame from the message's own,
 * so its times must come from the same monotonic clock. The last queue time used is kept as well
 * and is the lower bound for the next, which holds messages in the order they were sent.
 */
#include "sound/midiports/AlsaSequencerOutput.h"

#include <algorithm>
#include <alsa/asoundlib.h>
#include <chrono>
#include <vector>

namespace orvante {

namespace {

// Only the name leaves this code; the numbers are looked up again at each open, since a client
// that restarts may come back under another one.
struct PortAddress {
    QString name;
    int client = 0;
    int port = 0;
};

void quiet(const char*, int, const char*, int, const char*, ...) {}

snd_seq_t* openSequencer() {
    snd_lib_error_set_handler(&quiet);
    snd_seq_t* seq = nullptr;
    if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0)
        return nullptr;
    return seq;
}

std::vector<PortAddress> writableAddresses(snd_seq_t* seq) {
    std::vector<PortAddress> ports;
    const int self = snd_seq_client_id(seq);
    snd_seq_client_info_t* client = nullptr;
    snd_seq_port_info_t* port = nullptr;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    // The query moves on to the next id above the stored one, so -1 makes it begin at client 0.
    // The port search below starts the same way.
    snd_seq_client_info_set_client(client, -1);
    // WRITE permits sending to a port and SUBS_WRITE permits subscribing it to ours; open() relies
    // on both.
    constexpr unsigned Wanted = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
    while (snd_seq_query_next_client(seq, client) >= 0) {
        const int id = snd_seq_client_info_get_client(client);
        if (id == self || id == SND_SEQ_CLIENT_SYSTEM)
            continue;
        snd_seq_port_info_set_client(port, id);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(seq, port) >= 0) {
            if ((snd_seq_port_info_get_capability(port) & Wanted) != Wanted ||
                (snd_seq_port_info_get_capability(port) & SND_SEQ_PORT_CAP_NO_EXPORT))
                continue;
            ports.push_back({QString::fromUtf8(snd_seq_client_info_get_name(client)) +
                                 QLatin1Char(':') +
                                 QString::fromUtf8(snd_seq_port_info_get_name(port)),
                             id, snd_seq_port_info_get_port(port)});
        }
    }
    return ports;
}

} // namespace

QStringList AlsaSequencerOutput::writablePorts() {
    QStringList names;
    snd_seq_t* seq = openSequencer();
    if (!seq)
        return names;
    for (const PortAddress& port : writableAddresses(seq))
        names.append(port.name);
    snd_seq_close(seq);
    return names;
}

qint64 AlsaSequencerOutput::clockFrame() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(now).count() *
           MidiPort::FrameRate / 1000000;
}

std::unique_ptr<AlsaSequencerOutput> AlsaSequencerOutput::open(const QString& portName,
                                                               MidiResult* error) {
    const auto fail = [error](MidiResult code) {
        if (error)
            *error = code;
        return nullptr;
    };
    // From here a failure can simply return: the destructor runs on the half-built output and
    // skips what was not made yet.
    std::unique_ptr<AlsaSequencerOutput> out(new AlsaSequencerOutput);
    out->m_seq = openSequencer();
    if (!out->m_seq)
        return fail(MidiError::NoSequencer);
    snd_seq_set_client_name(out->m_seq, "ORVANTE");
    bool found = false;
    for (const PortAddress& port : writableAddresses(out->m_seq)) {
        // Where several ports share the name, the first one listed is taken.
        if (port.name == portName) {
            out->m_destClient = port.client;
            out->m_destPort = port.port;
            found = true;
            break;
        }
    }
    if (!found)
        return fail(MidiError::PortVanished);
    out->m_port = snd_seq_create_simple_port(
        out->m_seq, "midi out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (out->m_port < 0 || snd_midi_event_new(16, &out->m_encoder) < 0)
        return fail(MidiError::NoMemory);
    snd_midi_event_no_status(out->m_encoder, 1);
    if (snd_seq_connect_to(out->m_seq, out->m_port, out->m_destClient, out->m_destPort) < 0)
        return fail(MidiError::PortBusy);
    out->m_queue = snd_seq_alloc_queue(out->m_seq);
    if (out->m_queue < 0)
        return fail(MidiError::NoMemory);
    // Read right before the start, so that queue time zero falls on this frame.
    out->m_queueStartFrame = clockFrame();
    snd_seq_start_queue(out->m_seq, out->m_queue, nullptr);
    // The start is itself an event waiting in the output buffer. Undrained, it would leave the
    // queue standing still with every message held in it.
    snd_seq_drain_output(out->m_seq);
    if (error)
        *error = MidiError::Ok;
    return out;
}

AlsaSequencerOutput::~AlsaSequencerOutput() {
    if (m_encoder)
        snd_midi_event_free(m_encoder);
    if (!m_seq)
        return;
    if (m_queue >= 0)
        snd_seq_free_queue(m_seq, m_queue);
    snd_seq_close(m_seq);
}

MidiResult AlsaSequencerOutput::send(const unsigned char* bytes, int size,
                                     std::optional<qint64> atFrame) {
    // A port whose client has gone silently drops our subscription; ask for it each time.
    snd_seq_port_info_t* info = nullptr;
    snd_seq_port_info_alloca(&info);
    if (snd_seq_get_any_port_info(m_seq, m_destClient, m_destPort, info) < 0)
        return MidiError::PortVanished;
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    snd_midi_event_reset_encode(m_encoder);
    // An incomplete message produces no event, and surplus bytes leave the count short of size;
    // both are refused.
    if (snd_midi_event_encode(m_encoder, bytes, size, &event) != size ||
        event.type == SND_SEQ_EVENT_NONE)
        return MidiError::SendFailed;
    snd_seq_ev_set_source(&event, static_cast<unsigned char>(m_port));
    snd_seq_ev_set_subs(&event);
    // Untimed messages go through the queue too, so that they never overtake timed ones.
    const qint64 frame = atFrame.value_or(clockFrame());
    // Not earlier than the message before it, nor below zero: after one stamped 2000000, a message
    // whose own time is 1500000 is stamped 2000000 too.
    const qint64 usecs =
        std::max<qint64>(m_lastUsecs, (frame - m_queueStartFrame) * 1000000 / MidiPort::FrameRate);
    m_lastUsecs = usecs;
    // Seconds and nanoseconds: 1250000 microseconds become 1 and 250000000.
    snd_seq_real_time_t time{static_cast<unsigned>(usecs / 1000000),
                             static_cast<unsigned>(usecs % 1000000) * 1000};
    event.flags = static_cast<unsigned char>(
        (event.flags & ~(SND_SEQ_TIME_STAMP_MASK | SND_SEQ_TIME_MODE_MASK)) |
        SND_SEQ_TIME_STAMP_REAL | SND_SEQ_TIME_MODE_ABS);
    event.time.time = time;
    event.queue = static_cast<unsigned char>(m_queue);
    // This goes past the output buffer, so no drain is needed. A refusal is reported as a vanished
    // port, which ExternalMidiPorts::send() remembers for the slot.
    return snd_seq_event_output_direct(m_seq, &event) < 0 ? MidiError::PortVanished : MidiError::Ok;
}

} // namespace orvante
