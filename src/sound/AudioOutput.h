#pragma once

#include <QString>

namespace orvante {

// Whatever pulls the engine in real time: a sound device or the null clock.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual QString name() const = 0;
};

} // namespace orvante
