#pragma once

#include "media/MciCommandText.h"
#include "media/MediaControl.h"

#include <map>
#include <memory>
#include <vector>

namespace orvante {

class AudioEngine;
class CaptureDevice;
class CdDevice;
class InputStream;
class MediaDevice;
class SequencerDevice;
class SynthSource;
class WaveDevice;

// The media-control commands over the sound system's devices: waveaudio files (two at once),
// one sequencer, one CD device and one capture device, each under its alias.
class SoundMediaControl : public MediaControl {
public:
    SoundMediaControl(AudioEngine& engine, SynthSource& synth);
    ~SoundMediaControl() override;

    MciResult MciCommand(const QString& command, QString* reply = nullptr) override;

    // Wires the devices into the engine: sources (before the synthesizer), then the capture tap.
    void attachSources();
    void attachTaps();
    // Outside sound the capture device records with the mix (nullptr for none).
    void setCaptureInput(InputStream* input);

private:
    struct Slot {
        MediaDevice* device = nullptr;
        QString type;
        QString alias; // empty while free
    };

    MciResult run(const QList<MciWord>& words, QString* reply);
    MciResult open(const QList<MciWord>& words);
    MciResult set(Slot& slot, const QList<MciWord>& args);
    MciResult play(Slot& slot, const QList<MciWord>& args);
    MciResult closeSlot(Slot& slot);
    Slot* find(const MciWord& alias);

    AudioEngine& m_engine;
    std::vector<std::unique_ptr<WaveDevice>> m_waves;
    std::unique_ptr<SequencerDevice> m_sequencer;
    std::unique_ptr<CdDevice> m_cd;
    std::unique_ptr<CaptureDevice> m_capture;
    std::vector<Slot> m_slots;
};

} // namespace orvante
