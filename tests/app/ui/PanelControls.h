#pragma once

#include "app/ControlPanel.h"
#include "playback/ui/PlaybackController.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

namespace orvante::test {

// The playback controls of a control panel, as the main window hands them to the player.
inline PlaybackPanel PanelControls(ControlPanel& panel) {
    PlaybackPanel controls;
    controls.panel = &panel;
    controls.noteCounter = panel.noteCounter();
    controls.scroll = panel.scroll();
    controls.cdOption = panel.cdOption();
    controls.fileNameBox = panel.fileNameBox();
    controls.lockStaves = [&panel] {
        panel.runLockHandler();
        panel.selectLock();
    };
    return controls;
}

} // namespace orvante::test
