#include "sound/midiports/ExternalMidiPorts.h"

#include "sound/midiports/AlsaSequencerOutput.h"
#include "sound/midiports/BoundedCall.h"
#include "sound/midiports/JackMidiOutput.h"

#include <QFileInfo>
#include <utility>

namespace orvante {

struct ExternalMidiPorts::OpenPort {
    QString name;
    std::unique_ptr<AlsaSequencerOutput> sequencer;
    std::unique_ptr<JackMidiOutput> jack;
};

namespace {

// Runs work within limit; when it comes too late, counts it as hanging until it finishes.
template <typename T>
std::optional<T> callCounted(std::chrono::milliseconds limit, std::function<T()> work,
                             const std::shared_ptr<std::atomic<int>>& hanging) {
    // Counted before the call so that the late handler's decrement can never come first.
    ++*hanging;
    std::optional<T> result = CallWithin<T>(limit, std::move(work), [hanging](T&&) { --*hanging; });
    if (result)
        --*hanging;
    return result;
}

} // namespace

ExternalMidiPorts::ExternalMidiPorts(const QString& sequencerDevice)
    : ExternalMidiPorts(sequencerDevice, Limits()) {}

ExternalMidiPorts::ExternalMidiPorts(const QString& sequencerDevice, Limits limits)
    : m_sequencerDevice(sequencerDevice), m_limits(limits) {
    refresh();
}

ExternalMidiPorts::~ExternalMidiPorts() {
    while (!m_open.empty())
        close(m_open.begin()->first);
}

QList<ExternalMidiPorts::Entry> ExternalMidiPorts::scan(const QString& sequencerDevice) {
    QList<Entry> entries;
    // Without the sequencer device the ALSA library only prints complaints; do not ask it.
    if (QFileInfo::exists(sequencerDevice))
        for (const QString& name : AlsaSequencerOutput::writablePorts())
            entries.append({name, Kind::Sequencer});
    for (const QString& name : JackMidiOutput::inputPorts())
        entries.append({name, Kind::Jack});
    return entries;
}

void ExternalMidiPorts::refresh() {
    if (serverHanging())
        return; // asking again would only leave one more call hanging
    const QString device = m_sequencerDevice;
    if (auto entries = callCounted<QList<Entry>>(
            m_limits.list, [device] { return scan(device); }, m_hanging))
        m_entries = std::move(*entries);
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
    const Entry entry = m_entries[index];
    for (const auto& [id, port] : m_open)
        if (port->name == entry.name)
            return MidiError::PortBusy;
    if (serverHanging())
        return MidiError::NotResponding;

    using Opened = std::pair<std::shared_ptr<OpenPort>, MidiResult>;
    const auto opened = callCounted<Opened>(
        m_limits.open,
        [entry] {
            auto port = std::make_shared<OpenPort>();
            port->name = entry.name;
            MidiResult result = MidiError::Ok;
            if (entry.kind == Kind::Jack)
                port->jack = JackMidiOutput::open(entry.name, &result);
            else
                port->sequencer = AlsaSequencerOutput::open(entry.name, &result);
            return Opened(std::move(port), result);
        },
        m_hanging);
    if (!opened)
        return MidiError::NotResponding;
    if (opened->second != MidiError::Ok)
        return opened->second;
    const int id = m_nextSlot++;
    m_open.emplace(id, opened->first);
    if (slot)
        *slot = id;
    return MidiError::Ok;
}

MidiResult ExternalMidiPorts::close(int slot) {
    const auto it = m_open.find(slot);
    if (it == m_open.end())
        return MidiError::InvalidHandle;
    std::shared_ptr<OpenPort> port = std::move(it->second);
    m_open.erase(it);
    // The last reference goes on the closing thread, so a hung server holds that thread only.
    callCounted<bool>(
        m_limits.close,
        [port = std::move(port)]() mutable {
            port.reset();
            return true;
        },
        m_hanging);
    return MidiError::Ok;
}

MidiResult ExternalMidiPorts::send(int slot, quint32 packed, std::optional<qint64> atFrame) {
    const auto it = m_open.find(slot);
    if (it == m_open.end())
        return MidiError::InvalidHandle;
    const auto status = static_cast<unsigned char>(packed & 0xFF);
    if (status < 0x80 || status >= 0xF0)
        return MidiError::SendFailed;
    const unsigned char message[3] = {status, static_cast<unsigned char>((packed >> 8) & 0x7F),
                                      static_cast<unsigned char>((packed >> 16) & 0x7F)};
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
