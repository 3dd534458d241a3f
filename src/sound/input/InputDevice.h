#pragma once

#include "sound/input/InputStream.h"

namespace orvante {

// An open sound input: it fills its stream on a thread of its own until it is destroyed.
class InputDevice {
public:
    virtual ~InputDevice() = default;
    virtual InputStream& stream() = 0;

protected:
    InputDevice() = default;
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;
};

} // namespace orvante
