#pragma once

#include "midi/MidiPort.h"

#include <map>
#include <mutex>

namespace orvante {

class AudioEngine;
class ExternalMidiPorts;
class SynthSource;

// The sound system's MIDI devices: the mapper (-1) and device 0 are the built-in synthesizer,
// devices 1 .. n the external MIDI ports as last read. Safe to call from several threads (the
// window's and the score player's): one call at a time goes through, under a lock.
class SoundMidiPort : public MidiPort {
public:
    SoundMidiPort(SynthSource& synth, ExternalMidiPorts& external, const AudioEngine& engine);

    void refreshDevices() override;
    int deviceCount() const override;
    MidiResult deviceName(int deviceId, QString* name) const override;
    MidiResult open(int deviceId, MidiHandle* handle) override;
    MidiResult close(MidiHandle handle) override;
    MidiResult shortMessage(MidiHandle handle, quint32 packed,
                            std::optional<qint64> atFrame = std::nullopt) override;
    MidiResult reopenLost(MidiHandle handle, QString* back) override;
    std::optional<qint64> clockFrame() const override;
    int frameGrid() const override;

private:
    struct Target {
        bool builtIn = true;
        int slot = 0;
    };
    SynthSource& m_synth;
    ExternalMidiPorts& m_external;
    const AudioEngine& m_engine;
    mutable std::mutex m_lock;
    std::map<MidiHandle, Target> m_open;
    MidiHandle m_nextHandle = 1;
    // The device opened last gives the clock the player times its messages by.
    Target m_clockTarget;
};

} // namespace orvante
