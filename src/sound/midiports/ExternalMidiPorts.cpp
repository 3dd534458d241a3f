/*
 * Keeps a list of MIDI destinations and a table of open ones, and passes packed messages to the
 * ALSA or JACK output behind a slot. Listing, opening and closing run on helper threads with a
 * time limit and share one count of unfinished calls; while it is above zero, no new listing or
 * opening begins. Sending and reading the clock run directly on the caller's thread. A slot
 * outlives the loss of its port, so that it can be reopened under the same number.
 */
#include "sound/midiports/ExternalMidiPorts.h"

#include "sound/midiports/AlsaSequencerOutput.h"
#include "sound/midiports/BoundedCall.h"
#include "sound/midiports/JackMidiOutput.h"

#include <QFileInfo>
#include <algorithm>
#include <utility>

namespace orvante {

// An open slot has exactly one of the two outputs, and which one it is decides how messages, clock
// and loss are handled. It is held by shared_ptr because the closing job travels in a
// std::function, which must be copyable.
struct ExternalMidiPorts::OpenPort {
    QString name;
    std::unique_ptr<AlsaSequencerOutput> sequencer;
    std::unique_ptr<JackMidiOutput> jack;
    bool sendFailed = false; // the sequencer refused a message: its port is gone
};

namespace {

// Runs work within limit; when it comes too late, counts it as hanging until it finishes.
template <typename T>
std::optional<T> callCounted(std::chrono::milliseconds limit, std::function<T()> work,
                             const std::shared_ptr<std::atomic<int>>& hanging) {
    // Counted before the call so that the late handler's decrement can never come first.
    ++*hanging;
    std::optional<T> result = CallWithin<T>(limit, std::move(work), [hanging](T&&) { --*hanging; });
    // In time, so the late handler will not run and the count is taken back here. A call that
    // times out stays counted until its own thread finishes: 0 to 1 at the start, back to 0 only
    // then.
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

// Each close() removes the first slot, which ends the loop. Every one may wait its full limit, so
// three ports on a hung server take up to 3 seconds with the default limits.
ExternalMidiPorts::~ExternalMidiPorts() {
    while (!m_open.empty())
        close(m_open.begin()->first);
}

// Static and given its own copy of the path, because a scan that hangs may still be running after
// this object is gone.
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

std::optional<QList<ExternalMidiPorts::Entry>> ExternalMidiPorts::scanBounded() {
    const QString device = m_sequencerDevice;
    return callCounted<QList<Entry>>(
        m_limits.list, [device] { return scan(device); }, m_hanging);
}

void ExternalMidiPorts::refresh() {
    if (serverHanging())
        return; // asking again would only leave one more call hanging
    if (auto entries = scanBounded())
        m_entries = std::move(*entries);
}

QStringList ExternalMidiPorts::names() const {
    QStringList list;
    for (const Entry& entry : m_entries)
        list.append(entry.name);
    return list;
}

MidiResult ExternalMidiPorts::openBounded(const Entry& entry, std::shared_ptr<OpenPort>* opened) {
    using Opened = std::pair<std::shared_ptr<OpenPort>, MidiResult>;
    // The entry is captured by value, as the job may outlive the caller's. A failed open brings
    // back its code with a port that holds no output, and that port is dropped here.
    const auto result = callCounted<Opened>(
        m_limits.open,
        [entry] {
            auto port = std::make_shared<OpenPort>();
            port->name = entry.name;
            MidiResult code = MidiError::Ok;
            if (entry.kind == Kind::Jack)
                port->jack = JackMidiOutput::open(entry.name, &code);
            else
                port->sequencer = AlsaSequencerOutput::open(entry.name, &code);
            return Opened(std::move(port), code);
        },
        m_hanging);
    if (!result)
        return MidiError::NotResponding;
    if (result->second == MidiError::Ok)
        *opened = result->first;
    return result->second;
}

void ExternalMidiPorts::closeBounded(std::shared_ptr<OpenPort> port) {
    // The last reference goes on the closing thread, so a hung server holds that thread only.
    callCounted<bool>(
        m_limits.close,
        [port = std::move(port)]() mutable {
            // Released inside the job, so that the time limit covers the closing itself. Left to
            // the end of the closure, it could happen after the caller had stopped waiting.
            port.reset();
            return true;
        },
        m_hanging);
}

MidiResult ExternalMidiPorts::open(int index, int* slot) {
    if (index < 0 || index >= m_entries.size())
        return MidiError::BadDeviceId;
    const Entry entry = m_entries[index];
    // A name is held by one slot at a time, even when its port is lost; reopen() is the way to
    // revive that one.
    for (const auto& [id, port] : m_open)
        if (port->name == entry.name)
            return MidiError::PortBusy;
    if (serverHanging())
        return MidiError::NotResponding;
    std::shared_ptr<OpenPort> port;
    if (const MidiResult result = openBounded(entry, &port); result != MidiError::Ok)
        return result;
    // Numbers only count up, so a slot number kept after close() finds nothing instead of reaching
    // a newer port.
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
    std::shared_ptr<OpenPort> port = std::move(it->second);
    // The slot is gone before the wait begins, so closing reports Ok even if the server never
    // answers.
    m_open.erase(it);
    closeBounded(std::move(port));
    return MidiError::Ok;
}

// JACK tells of a loss by callback, but a sequencer port that went away is noticed only when the
// next message to it fails.
bool ExternalMidiPorts::isLost(const OpenPort& port) {
    return port.jack ? port.jack->lost() : port.sendFailed;
}

QString ExternalMidiPorts::slotName(int slot) const {
    const auto it = m_open.find(slot);
    return it == m_open.end() ? QString() : it->second->name;
}

bool ExternalMidiPorts::lost(int slot) const {
    const auto it = m_open.find(slot);
    return it != m_open.end() && isLost(*it->second);
}

MidiResult ExternalMidiPorts::reopen(int slot) {
    const auto it = m_open.find(slot);
    if (it == m_open.end())
        return MidiError::InvalidHandle;
    if (!isLost(*it->second))
        return MidiError::Ok;
    if (serverHanging())
        return MidiError::NotResponding;
    // The fresh list stays local, so indexes into names() keep their meaning. With the default
    // limits a reopen can wait 500 + 2000 + 1000 = 3500 ms in all.
    const std::optional<QList<Entry>> entries = scanBounded();
    if (!entries)
        return MidiError::NotResponding;
    const QString name = it->second->name;
    const auto entry = std::find_if(entries->begin(), entries->end(),
                                    [&name](const Entry& e) { return e.name == name; });
    if (entry == entries->end())
        return MidiError::PortVanished;
    std::shared_ptr<OpenPort> port;
    if (const MidiResult result = openBounded(*entry, &port); result != MidiError::Ok)
        return result;
    // The lost output is let go after its successor took its place.
    closeBounded(std::exchange(it->second, std::move(port)));
    return MidiError::Ok;
}

MidiResult ExternalMidiPorts::send(int slot, quint32 packed, std::optional<qint64> atFrame) {
    const auto it = m_open.find(slot);
    if (it == m_open.end())
        return MidiError::InvalidHandle;
    const auto status = static_cast<unsigned char>(packed & 0xFF);
    // Only channel messages pass, 0x80 to 0xEF; system messages and stray data bytes are refused.
    if (status < 0x80 || status >= 0xF0)
        return MidiError::SendFailed;
    // The status is in the lowest byte: 0x7F3C90 gives 90 3C 7F. The masks keep a data byte from
    // looking like a status.
    const unsigned char message[3] = {status, static_cast<unsigned char>((packed >> 8) & 0x7F),
                                      static_cast<unsigned char>((packed >> 16) & 0x7F)};
    // Program change (0xC0) and channel pressure (0xD0) carry one data byte, so 0x05C0 is sent as
    // C0 05.
    const int size = ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) ? 2 : 3;
    OpenPort& port = *it->second;
    if (port.jack)
        return port.jack->send(message, size, atFrame);
    const MidiResult result = port.sequencer->send(message, size, atFrame);
    // Stays set until reopen() puts a new OpenPort in the slot. Other failures concern the message
    // alone and do not mark the port.
    if (result == MidiError::PortVanished)
        port.sendFailed = true;
    return result;
}

std::optional<qint64> ExternalMidiPorts::clockFrame(int slot) const {
    const auto it = m_open.find(slot);
    if (it == m_open.end())
        return std::nullopt;
    const OpenPort& port = *it->second;
    if (isLost(port))
        return std::nullopt; // a server that ended keeps no clock
    // The two kinds run on different clocks, so a frame read for one slot must not time a message
    // for another.
    return port.jack ? port.jack->clockFrame() : AlsaSequencerOutput::clockFrame();
}

} // namespace orvante
