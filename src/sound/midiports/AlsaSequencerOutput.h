#pragma once

#include "midi/MidiPort.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>
#include <optional>

typedef struct _snd_seq snd_seq_t;
typedef struct snd_midi_event snd_midi_event_t;

namespace orvante {

// One MIDI output to an ALSA sequencer port. Timed messages go through a sequencer queue of
// our own with their real time, so the sequencer delivers them on time whatever the window's
// thread is doing.
class AlsaSequencerOutput {
public:
    // "client:port" of every port other clients let us write to; empty without a sequencer.
    static QStringList writablePorts();

    static std::unique_ptr<AlsaSequencerOutput> open(const QString& portName, MidiResult* error);
    ~AlsaSequencerOutput();
    AlsaSequencerOutput(const AlsaSequencerOutput&) = delete;
    AlsaSequencerOutput& operator=(const AlsaSequencerOutput&) = delete;

    // Sends one to three bytes, at atFrame (a clockFrame() value) or at once.
    MidiResult send(const unsigned char* bytes, int size, std::optional<qint64> atFrame);
    // The monotonic clock in engine frames (MidiPort::FrameRate per second).
    static qint64 clockFrame();

private:
    AlsaSequencerOutput() = default;

    snd_seq_t* m_seq = nullptr;
    snd_midi_event_t* m_encoder = nullptr;
    int m_port = -1;
    int m_queue = -1;
    int m_destClient = -1;
    int m_destPort = -1;
    qint64 m_queueStartFrame = 0; // clockFrame() when the queue started
    qint64 m_lastUsecs = 0;       // queue time of the last message sent
};

} // namespace orvante
