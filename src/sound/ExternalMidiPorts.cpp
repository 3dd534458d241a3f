#include "sound/ExternalMidiPorts.h"

#include <QFileInfo>
#include <RtMidi.h>

namespace orvante {

struct ExternalMidiPorts::OpenPort {
    std::unique_ptr<RtMidiOut> out;
    int index = 0;
    bool failed = false;
};

namespace {

void rememberFailure(RtMidiError::Type type, const std::string&, void* flag) {
    if (type != RtMidiError::WARNING && type != RtMidiError::DEBUG_WARNING)
        *static_cast<bool*>(flag) = true;
}

std::unique_ptr<RtMidiOut> makeOutput() {
    try {
        return std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, "ORVANTE");
    } catch (...) {
        return nullptr;
    }
}

} // namespace

ExternalMidiPorts::ExternalMidiPorts(const QString& sequencerDevice) {
    // Without the sequencer device the ALSA library only prints complaints; do not ask it.
    if (!QFileInfo::exists(sequencerDevice))
        return;
    std::unique_ptr<RtMidiOut> probe = makeOutput();
    if (!probe)
        return;
    m_hasSequencer = true;
    try {
        const unsigned count = probe->getPortCount();
        for (unsigned i = 0; i < count; ++i)
            m_names.append(QString::fromStdString(probe->getPortName(i)));
    } catch (...) {
        m_names.clear();
    }
}

ExternalMidiPorts::~ExternalMidiPorts() = default;

MidiResult ExternalMidiPorts::open(int index, int* slot) {
    if (!m_hasSequencer)
        return MidiError::NoSequencer;
    if (index < 0 || index >= m_names.size())
        return MidiError::BadDeviceId;
    for (const auto& [id, port] : m_open)
        if (port->index == index)
            return MidiError::PortBusy;
    auto port = std::make_unique<OpenPort>();
    port->index = index;
    port->out = makeOutput();
    if (!port->out)
        return MidiError::NoSequencer;
    try {
        port->out->setErrorCallback(&rememberFailure, &port->failed);
        const auto number = static_cast<unsigned>(index);
        if (number >= port->out->getPortCount() ||
            QString::fromStdString(port->out->getPortName(number)) != m_names[index])
            return MidiError::PortVanished;
        port->out->openPort(number, "ORVANTE output");
    } catch (...) {
        return MidiError::PortBusy;
    }
    if (port->failed || !port->out->isPortOpen())
        return MidiError::PortBusy;
    const int id = m_nextSlot++;
    m_open.emplace(id, std::move(port));
    if (slot)
        *slot = id;
    return MidiError::Ok;
}

MidiResult ExternalMidiPorts::close(int slot) {
    const auto it = m_open.find(slot);
    if (it == m_open.end())
        return MidiError::InvalidHandle;
    try {
        it->second->out->closePort();
    } catch (...) {
    }
    m_open.erase(it);
    return MidiError::Ok;
}

MidiResult ExternalMidiPorts::send(int slot, quint32 packed) {
    const auto it = m_open.find(slot);
    if (it == m_open.end())
        return MidiError::InvalidHandle;
    const auto status = static_cast<unsigned char>(packed & 0xFF);
    if (status < 0x80 || status >= 0xF0)
        return MidiError::SendFailed;
    const unsigned char message[3] = {status, static_cast<unsigned char>((packed >> 8) & 0x7F),
                                      static_cast<unsigned char>((packed >> 16) & 0x7F)};
    const std::size_t size = ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) ? 2 : 3;
    OpenPort& port = *it->second;
    port.failed = false;
    try {
        port.out->sendMessage(message, size);
    } catch (...) {
        return MidiError::PortVanished;
    }
    return port.failed ? MidiError::PortVanished : MidiError::Ok;
}

} // namespace orvante
