#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace orvante {

class AudioEngine;
class OutputGuard;
class ExternalMidiPorts;
class MediaControl;
class MidiPort;
class SoundMediaControl;
class SoundInput;
class SystemSoundInput;
class SoundMidiPort;
class SynthSource;

struct SoundSystemOptions {
    enum class Output {
        RealTime,  // a sound device when one opens, else the null clock
        NullClock, // the null clock even when a device exists
        Offline,   // nothing pulls the engine: the caller renders
    };
    Output output = Output::RealTime;
    // SoundFonts to look for, best first (empty: the standard list).
    QStringList soundFonts;
    // The MIDI sequencer device (tests point it elsewhere to have none).
    QString sequencerDevice = QStringLiteral("/dev/snd/seq");
};

// The whole sound system: engine, output, built-in synthesizer, MIDI ports and media devices.
// Created once by main() and passed by reference to whoever plays or records.
class SoundSystem {
public:
    explicit SoundSystem(const SoundSystemOptions& options = {});
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    MidiPort& midiPort();
    MediaControl& mediaControl();
    AudioEngine& engine();
    SynthSource& synth();

    // The system's default sound input, recorded along with everything the program plays while
    // the user has it switched on.
    SoundInput& soundInput();
    // Switches it at once on the caller's thread (tests and tools; the window uses soundInput(),
    // which does not keep it waiting). False when there is no input device.
    bool setInputCaptureEnabled(bool enabled);
    bool isInputCaptureEnabled() const;

    // What pulls the engine: a device name, "null clock" or "offline".
    QString outputName() const;
    bool isOffline() const;
    // How many times the sound device ran out of sound since the start (each a gap in what was
    // heard).
    qint64 outputUnderruns() const;

    // When the sound device goes away during the run the null clock takes over, so everything
    // goes on in silence with its timing; `messages` gets the one-line text naming what was
    // lost (and later that it is back), on a thread of the sound system's.
    void setOutputMessages(std::function<void(const QString&)> messages);
    // After such a loss, tries the sound device again without waiting for it (Play calls this).
    void retryLostOutput();

private:
    std::unique_ptr<AudioEngine> m_engine;
    std::unique_ptr<SynthSource> m_synth;
    std::unique_ptr<ExternalMidiPorts> m_external;
    std::unique_ptr<SoundMidiPort> m_midiPort;
    std::unique_ptr<SoundMediaControl> m_media;
    std::unique_ptr<SystemSoundInput> m_input;
    std::unique_ptr<OutputGuard> m_output; // last: stops pulling before the rest goes
};

} // namespace orvante
