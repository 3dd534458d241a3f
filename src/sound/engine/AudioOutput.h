#pragma once

#include <QString>
#include <QtGlobal>

namespace orvante {

// Whatever pulls the engine in real time: a sound device or the null clock.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual QString name() const = 0;
    // True once the output has gone for good (its device or sound server went away) and pulls
    // no more. Called from any thread.
    virtual bool isLost() const { return false; }
    // How many times the device ran out of sound because the engine was late: each left a gap
    // in what was heard (though not in what was recorded). Called from any thread.
    virtual qint64 underruns() const { return 0; }
};

} // namespace orvante
