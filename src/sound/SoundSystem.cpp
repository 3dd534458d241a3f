/*
 * Builds the sound side of the program and joins it together: engine, synthesizer, external MIDI
 * ports, media devices, sound input and output. The constructor registers sources and taps with
 * the engine before any output starts pulling from it. After that the methods mostly hand out the
 * parts or pass calls on to them. An empty m_output marks offline mode, and the output methods
 * check for it.
 */
#include "sound/SoundSystem.h"

#include "sound/devices/SoundMediaControl.h"
#include "sound/engine/AudioEngine.h"
#include "sound/input/SystemSoundInput.h"
#include "sound/midiports/ExternalMidiPorts.h"
#include "sound/midiports/SoundMidiPort.h"
#include "sound/output/OutputGuard.h"
#include "sound/output/PulseAudioOutput.h"
#include "sound/output/SdlAudioOutput.h"
#include "sound/synth/SoundFontLocator.h"
#include "sound/synth/SynthSource.h"

namespace orvante {

namespace {
// The sound server directly where there is one (exact timing, quiet while idle), else whatever
// the audio library finds.
std::unique_ptr<AudioOutput> OpenSoundDevice(AudioEngine& engine) {
    // Declared as the base type so that either kind of output can be returned.
    if (std::unique_ptr<AudioOutput> server = PulseAudioOutput::open(engine))
        return server;
    return SdlAudioOutput::open(engine);
}
} // namespace

// Members are initialised in the order the class declares them, not the order written here, so the
// engine, synthesizer, external ports and media control must be declared ahead of the members that
// dereference them.
SoundSystem::SoundSystem(const SoundSystemOptions& options)
    : m_engine(std::make_unique<AudioEngine>()),
      m_synth(std::make_unique<SynthSource>(options.soundFonts.isEmpty() ? SoundFontCandidates()
                                                                         : options.soundFonts)),
      m_external(std::make_unique<ExternalMidiPorts>(options.sequencerDevice)),
      m_midiPort(std::make_unique<SoundMidiPort>(*m_synth, *m_external, *m_engine)),
      m_media(std::make_unique<SoundMediaControl>(*m_engine, *m_synth)),
      m_input(std::make_unique<SystemSoundInput>(
          *m_engine,
          [media = m_media.get()](InputStream* input) { media->setCaptureInput(input); })) {
    // Media sources go first so that the sequencer schedules into the synthesizer before it
    // renders the same frames.
    m_media->attachSources();
    m_engine->addSource(m_synth.get());
    m_media->attachTaps();
    switch (options.output) {
    case SoundSystemOptions::Output::RealTime: {
        AudioEngine& engine = *m_engine;
        // The guard gets the device opened now, which may be null, and a function to open one
        // again later. That function holds a reference to the engine itself, so the engine must
        // outlive the guard.
        m_output = std::make_unique<OutputGuard>(engine, OpenSoundDevice(engine),
                                                 [&engine] { return OpenSoundDevice(engine); });
        break;
    }
    case SoundSystemOptions::Output::NullClock:
        // Neither a device nor a way to open one is given, so no sound hardware is tried.
        m_output = std::make_unique<OutputGuard>(*m_engine, nullptr, nullptr);
        break;
    case SoundSystemOptions::Output::Offline:
        // m_output stays empty: nothing here drives the engine.
        break;
    }
}

SoundSystem::~SoundSystem() {
    // The output goes first, while the engine it refers to still exists. The input follows while
    // m_media is alive, because its callback holds a plain pointer to it.
    m_output.reset();
    m_input.reset(); // detaches the input from the capture device and closes it
}

SoundInput& SoundSystem::soundInput() {
    return *m_input;
}

bool SoundSystem::setInputCaptureEnabled(bool enabled) {
    // True when the state reported back equals the one asked for, so switching off successfully
    // also gives true.
    return m_input->setRecordedNow(enabled) == enabled;
}

bool SoundSystem::isInputCaptureEnabled() const {
    return m_input->isRecorded();
}

MidiPort& SoundSystem::midiPort() {
    return *m_midiPort;
}
MediaControl& SoundSystem::mediaControl() {
    return *m_media;
}
AudioEngine& SoundSystem::engine() {
    return *m_engine;
}
SynthSource& SoundSystem::synth() {
    return *m_synth;
}

QString SoundSystem::outputName() const {
    return m_output ? m_output->name() : QStringLiteral("offline");
}

qint64 SoundSystem::outputUnderruns() const {
    return m_output ? m_output->underruns() : 0;
}

bool SoundSystem::isOffline() const {
    return !m_output;
}

void SoundSystem::setOutputMessages(std::function<void(const QString&)> messages) {
    // Without an output the function is dropped, not kept for later.
    if (m_output)
        m_output->setMessages(std::move(messages));
}

void SoundSystem::retryLostOutput() {
    if (m_output)
        m_output->retryLostDevice();
}

} // namespace orvante
