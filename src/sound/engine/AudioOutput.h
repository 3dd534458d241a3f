#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace orvante {

// Whatever pulls the engine in real time: a sound device or the null clock.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual QString name() const = 0;
    // True once the output has gone for good (its device or sound server went away) and pulls
    // no more. Called from any thread.
    virtual bool isLost() const { return false; }
    // Steady-clock nanoseconds at which the output last asked for sound (a running device asks
    // every few milliseconds); nullopt while it has no reason to ask (paused while the engine is
    // idle) or where it cannot tell. An output that asks for nothing for long while it should is
    // no longer taking sound, whatever its device says. Called from any thread.
    virtual std::optional<qint64> lastAskedNs() const { return std::nullopt; }
    // How many times the device ran out of sound because the engine was late: each left a gap
    // in what was heard (though not in what was recorded). Called from any thread.
    virtual qint64 underruns() const { return 0; }
};

} // namespace orvante
