#pragma once

#include <QString>

namespace orvante {

// Whatever pulls the engine in real time: a sound device or the null clock.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual QString name() const = 0;
    // True once the output has gone for good (its device or sound server went away) and pulls
    // no more. Called from any thread.
    virtual bool isLost() const { return false; }
};

} // namespace orvante
