/*
 * Builds the selectable MIDI outputs by asking the port for each name; an unreadable device is
 * skipped, so an entry's list index can differ from its deviceId.
 */
#include "midi/DeviceList.h"

#include "midi/MidiPort.h"

namespace orvante {

QList<MidiDeviceEntry> FillMidiDeviceList(const MidiPort& port) {
    QList<MidiDeviceEntry> list;
    QString name;
    if (port.deviceName(MidiPort::MapperId, &name) == MidiError::Ok)
        list.append({name, MidiPort::MapperId});
    const int count = port.deviceCount();
    for (int id = 0; id < count; ++id) {
        name.clear();
        if (port.deviceName(id, &name) == MidiError::Ok)
            list.append({name, id});
    }
    return list;
}

} // namespace orvante
