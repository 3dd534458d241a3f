/*
 * Lists MIDI destinations from ALSA and JACK and sends short messages to those opened. refresh()
 * builds the list, open() turns an index in it into a slot number, and the other calls find the
 * port by that slot. Open ports live in their own map, so refreshing the list does not disturb
 * them.
 */
#include "sound/ExternalMidiPorts.h"

#include "sound/AlsaSequencerOutput.h"
#include "sound/JackMidiOutput.h"

#include <QFileInfo>

namespace orvante {

// Exactly one of the two outputs is set once open() succeeds; send() and clockFrame() choose by
// whether jack is set.
struct ExternalMidiPorts::OpenPort {
    QString name;
    std::unique_ptr<AlsaSequencerOutput> sequencer;
    std::unique_ptr<JackMidiOutput> jack;
};

ExternalMidiPorts::ExternalMidiPorts(const QString& sequencerDevice)
    : m_sequencerDevice(sequencerDevice) {
    refresh();
}

ExternalMidiPorts::~ExternalMidiPorts() = default;

void ExternalMidiPorts::refresh() {
    m_entries.clear();
    // Without the sequencer device the ALSA library only prints complaints; do not ask it.
    if (QFileInfo::exists(m_sequencerDevice))
        for (const QString& name : AlsaSequencerOutput::writablePorts())
            m_entries.append({name, Kind::Sequencer});
    for (const QString& name : JackMidiOutput::inputPorts())
        m_entries.append({name, Kind::Jack});
}

QStringList ExternalMidiPorts::names() const {
    QStringList list;
    for (const Entry& entry : m_entries)
        list.append(entry.name);
    return list;
}

MidiResult ExternalMidiPorts::open(int index, int* slot) {
    if (index < 0 || index >= m_entries.size())
        return MidiError::BadDeviceId;
    const Entry& entry = m_entries[index];
    // Compared by name because an index may mean another port after refresh().
    for (const auto& [id, port] : m_open)
        if (port->name == entry.name)
            return MidiError::PortBusy;
    auto port = std::make_unique<OpenPort>();
    port->name = entry.name;
    MidiResult result = MidiError::Ok;
    if (entry.kind == Kind::Jack)
        port->jack = JackMidiOutput::open(entry.name, &result);
    else
        port->sequencer = AlsaSequencerOutput::open(entry.name, &result);
    // A failed port is discarded here, before a slot number is used up.
    if (result != MidiError::Ok)
        return result;
    // Numbers are not reused after close(), so a stale slot gives InvalidHandle rather than
    // reaching a newer port.
    const int id = m_nextSlot++;
    m_open.emplace(id, std::move(port));
    if (slot)
        *slot = id;
    return MidiError::Ok;
}

MidiResult ExternalMidiPorts::close(int slot) {
    // Erasing the entry also destroys the output it owns.
    return m_open.erase(slot) == 1 ? MidiError::Ok : MidiError::InvalidHandle;
}

MidiResult ExternalMidiPorts::send(int slot, quint32 packed, std::optional<qint64> atFrame) {
    const auto it = m_open.find(slot);
    if (it == m_open.end())
        return MidiError::InvalidHandle;
    const auto status = static_cast<unsigned char>(packed & 0xFF);
    // Only channel messages pass: a data byte in the status place, or a system message from 0xF0
    // up, is refused.
    if (status < 0x80 || status >= 0xF0)
        return MidiError::SendFailed;
    // The status is the lowest byte: 0x007F3C90 becomes 90 3C 7F. Masking keeps the data bytes
    // within 7 bits.
    const unsigned char message[3] = {status, static_cast<unsigned char>((packed >> 8) & 0x7F),
                                      static_cast<unsigned char>((packed >> 16) & 0x7F)};
    // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other channel
    // messages two.
    const int size = ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) ? 2 : 3;
    const OpenPort& port = *it->second;
    return port.jack ? port.jack->send(message, size, atFrame)
                     : port.sequencer->send(message, size, atFrame);
}

std::optional<qint64> ExternalMidiPorts::clockFrame(int slot) const {
    const auto it = m_open.find(slot);
    if (it == m_open.end())
        return std::nullopt;
    return it->second->jack ? it->second->jack->clockFrame() : AlsaSequencerOutput::clockFrame();
}

} // namespace orvante
