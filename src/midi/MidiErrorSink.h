#pragma once

#include <QString>

namespace orvante {

// Receives the one-line text of a failed MIDI call (the main window's message panel shows it).
class MidiErrorSink {
public:
    virtual ~MidiErrorSink() = default;
    virtual void showMidiErrorText(const QString& text) = 0;
};

} // namespace orvante
