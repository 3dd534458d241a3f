/*
 * Routes the player's MIDI calls to the built-in synthesizer or to a slot of the external ports.
 * Opening a device stores its target under a new handle, and later messages, closing and reopening
 * find the target through that handle. The device opened last also decides which clock and frame
 * grid the player gets. One mutex covers the handle table, the clock target and the calls to the
 * external ports.
 */
#include "sound/midiports/SoundMidiPort.h"

#include "sound/engine/AudioEngine.h"
#include "sound/midiports/ExternalMidiPorts.h"
#include "sound/synth/SynthSource.h"

namespace orvante {

SoundMidiPort::SoundMidiPort(SynthSource& synth, ExternalMidiPorts& external,
                             const AudioEngine& engine)
    : m_synth(synth), m_external(external), m_engine(engine) {}

void SoundMidiPort::refreshDevices() {
    const std::lock_guard lock(m_lock);
    m_external.refresh();
}

int SoundMidiPort::deviceCount() const {
    const std::lock_guard lock(m_lock);
    // The 1 is the built-in synthesizer; the mapper is not counted. Two external ports give 3, so
    // valid ids run from 0 to 2.
    return 1 + static_cast<int>(m_external.names().size());
}

MidiResult SoundMidiPort::deviceName(int deviceId, QString* name) const {
    QString text;
    if (deviceId == MapperId) {
        text = QStringLiteral("MIDI Mapper (built-in synthesizer)");
    } else if (deviceId == 0) {
        text = QStringLiteral("Built-in synthesizer");
    } else {
        const std::lock_guard lock(m_lock);
        const QStringList external = m_external.names();
        // Also refuses negative ids other than the mapper's. With two external ports, id 2 reads
        // name 1 and id 3 is refused.
        if (deviceId < 1 || deviceId > external.size())
            return MidiError::BadDeviceId;
        text = external.at(deviceId - 1);
    }
    if (name)
        *name = text;
    return MidiError::Ok;
}

MidiResult SoundMidiPort::open(int deviceId, MidiHandle* handle) {
    const std::lock_guard lock(m_lock);
    Target target;
    if (deviceId == MapperId || deviceId == 0) {
        if (!m_synth.isReady())
            return MidiError::NoSoundFont;
    } else if (deviceId > 0) {
        target.builtIn = false;
        const MidiResult result = m_external.open(deviceId - 1, &target.slot);
        // Returning here leaves the handle counter, the table and the clock target as they were.
        if (result != MidiError::Ok)
            return result;
    } else {
        return MidiError::BadDeviceId;
    }
    // Handles count up and are not reused, so a closed one is answered with InvalidHandle.
    const MidiHandle h = m_nextHandle++;
    m_open.emplace(h, target);
    m_clockTarget = target;
    if (handle)
        *handle = h;
    return MidiError::Ok;
}

MidiResult SoundMidiPort::close(MidiHandle handle) {
    const std::lock_guard lock(m_lock);
    const auto it = m_open.find(handle);
    if (it == m_open.end())
        return MidiError::InvalidHandle;
    // Copied first, since erasing invalidates the iterator. The handle is gone even when the
    // external close fails.
    const Target target = it->second;
    m_open.erase(it);
    return target.builtIn ? MidiError::Ok : m_external.close(target.slot);
}

MidiResult SoundMidiPort::shortMessage(MidiHandle handle, quint32 packed,
                                       std::optional<qint64> atFrame) {
    const std::lock_guard lock(m_lock);
    const auto it = m_open.find(handle);
    if (it == m_open.end())
        return MidiError::InvalidHandle;
    if (!it->second.builtIn)
        return m_external.send(it->second.slot, packed, atFrame);
    const quint32 status = packed & 0xFF;
    // The status is the lowest byte: 0x403C90 gives 0x90 and passes, 0x3C and 0xF8 are refused.
    // External ports got their message above, without this check.
    if (status < 0x80 || (status >= 0xF0 && status != 0xFF))
        return MidiError::SendFailed; // data bytes, system messages other than reset
    if (!m_synth.post(packed, atFrame))
        return MidiError::QueueFull;
    // Only after the message is queued, so that an output resting while the engine is idle finds
    // it on waking.
    m_engine.wake();
    return MidiError::Ok;
}

MidiResult SoundMidiPort::reopenLost(MidiHandle handle, QString* back) {
    const std::lock_guard lock(m_lock);
    const auto it = m_open.find(handle);
    if (it == m_open.end())
        return MidiError::InvalidHandle;
    const Target target = it->second;
    // Nothing to reopen also counts as Ok; `back` stays untouched then, which tells this case from
    // a real return.
    if (target.builtIn || !m_external.lost(target.slot))
        return MidiError::Ok;
    // The slot stays the same, so the caller's handle remains valid.
    const MidiResult result = m_external.reopen(target.slot);
    if (result == MidiError::Ok && back)
        *back = m_external.slotName(target.slot);
    return result;
}

int SoundMidiPort::frameGrid() const {
    const std::lock_guard lock(m_lock);
    // Before any device is opened the target is the built-in one, so the grid is a synthesizer
    // block.
    return m_clockTarget.builtIn ? SynthSource::BlockFrames : 1;
}

std::optional<qint64> SoundMidiPort::clockFrame() const {
    const std::lock_guard lock(m_lock);
    if (!m_clockTarget.builtIn)
        return m_external.clockFrame(m_clockTarget.slot);
    return m_engine.clockFrame();
}

} // namespace orvante
