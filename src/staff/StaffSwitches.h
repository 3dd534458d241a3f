#pragma once

#include <functional>

namespace orvante {

// The control panel's switches as note entry reads them, each at the moment of the event:
// Lock (OptLock selected), Erase (Check7), Reset (Check6), Test note (Check5), Captions
// (CapCheck). A switch that is not connected reads as off.
struct StaffSwitches {
    using Switch = std::function<bool()>;

    Switch lock;
    Switch erase;
    Switch reset;
    Switch testNote;
    Switch captions;

    static bool read(const Switch& s) { return s ? s() : false; }
    bool isLocked() const { return read(lock); }
    bool isErasing() const { return read(erase); }
    bool isResetting() const { return read(reset); }
    bool isTestNote() const { return read(testNote); }
    bool showsCaptions() const { return read(captions); }
};

} // namespace orvante
