#pragma once

#include "midi/MidiPort.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>

class RtMidiOut;

namespace orvante {

// The system's MIDI output ports (ALSA sequencer), listed once at start. Without a sequencer
// service the list is empty and every open answers NoSequencer; nothing here ever throws.
class ExternalMidiPorts {
public:
    explicit ExternalMidiPorts(const QString& sequencerDevice = QStringLiteral("/dev/snd/seq"));
    ~ExternalMidiPorts();
    ExternalMidiPorts(const ExternalMidiPorts&) = delete;
    ExternalMidiPorts& operator=(const ExternalMidiPorts&) = delete;

    bool hasSequencer() const { return m_hasSequencer; }
    QStringList names() const { return m_names; }

    // index is 0-based in names(); slot identifies the open port.
    MidiResult open(int index, int* slot);
    MidiResult close(int slot);
    MidiResult send(int slot, quint32 packed);

private:
    struct OpenPort;
    bool m_hasSequencer = false;
    QStringList m_names;
    std::map<int, std::unique_ptr<OpenPort>> m_open;
    int m_nextSlot = 1;
};

} // namespace orvante
