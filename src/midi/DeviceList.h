#pragma once

#include <QList>
#include <QString>

namespace orvante {

class MidiPort;

struct MidiDeviceEntry {
    QString name;
    int deviceId = 0; // -1 for the MIDI mapper
    bool operator==(const MidiDeviceEntry&) const = default;
};

// The entries of the device list: the mapper first (id -1) when its name can be read, then
// every device 0 .. n-1 whose name can be read, each with its own id.
QList<MidiDeviceEntry> FillMidiDeviceList(const MidiPort& port);

} // namespace orvante
