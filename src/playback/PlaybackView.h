#pragma once

#include "playback/PlayerDisplay.h"

#include <QString>

namespace orvante {

// What the play commands see of the main window: what the player shows (PlayerDisplay), the
// staves' lock and the source selectors of the control panel. The main window implements it;
// tests and the command line use their own. Called on the window's thread only.
class PlaybackView : public PlayerDisplay {
public:
    // Runs the Lock handler, then selects Lock (deselecting the rest of the option group).
    virtual void lockStaves() = 0;
    // "CD Trk" (OptCD) selected.
    virtual bool cdSelected() const = 0;
    // The file-name box Text5, as typed: what decides the source.
    virtual QString fileNameText() const = 0;
    // The file on disk the box names, used only to open it (the box's text where they agree).
    virtual QString openFileName() const { return fileNameText(); }
    // The CD track box CDTrack, as typed.
    virtual QString cdTrackText() const = 0;
};

} // namespace orvante
