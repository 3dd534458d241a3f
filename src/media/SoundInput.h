#pragma once

#include <functional>

namespace orvante {

// The system's default sound input (a microphone, a line in, whatever the desktop makes the
// default input) as the recording sees it: recorded along with everything the program plays
// while it is switched on. Looking for the device and opening it can take a moment, so both
// answer later, on a thread of the implementation's.
class SoundInput {
public:
    using Answer = std::function<void(bool)>;

    virtual ~SoundInput() = default;
    // Whether there is a default input to record.
    virtual void findDevice(Answer answer) = 0;
    // Switches recording the input on or off; the answer is whether it is on afterwards.
    virtual void setRecorded(bool recorded, Answer answer) = 0;
};

} // namespace orvante
