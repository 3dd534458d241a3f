#pragma once

#include "midi/MidiPort.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>

namespace orvante {

// The MIDI inputs of other programs and devices we can send to: ALSA sequencer ports (when the
// sequencer device exists) and JACK MIDI inputs (when a JACK server runs), each named
// "client:port". The list is read at construction and again on refresh(); nothing here throws.
class ExternalMidiPorts {
public:
    explicit ExternalMidiPorts(const QString& sequencerDevice = QStringLiteral("/dev/snd/seq"));
    ~ExternalMidiPorts();
    ExternalMidiPorts(const ExternalMidiPorts&) = delete;
    ExternalMidiPorts& operator=(const ExternalMidiPorts&) = delete;

    void refresh();
    QStringList names() const;

    // index is 0-based in names() as last read; slot identifies the open port.
    MidiResult open(int index, int* slot);
    MidiResult close(int slot);
    MidiResult send(int slot, quint32 packed, std::optional<qint64> atFrame);
    // The clock that times the slot's messages, in engine frames.
    std::optional<qint64> clockFrame(int slot) const;

private:
    enum class Kind { Sequencer, Jack };
    struct Entry {
        QString name;
        Kind kind;
    };
    struct OpenPort;
    QString m_sequencerDevice;
    QList<Entry> m_entries;
    std::map<int, std::unique_ptr<OpenPort>> m_open;
    int m_nextSlot = 1;
};

} // namespace orvante
