#pragma once

namespace orvante {

class Artwork;
class CaptionController;
class MainWindow;
class StaffController;

// Puts the staff editor into the main window: the four staves into the staff containers, the
// voice panel's controls and editing buttons into Picture5, the boxes of the editing module into
// Picture8; connects the control panel's switches, the note-name box, the round panel buttons
// 1 to 4 and the Lock and Unlock handlers; with `captions`, the note tip and the captions of the
// drawn column numbers and beat boxes. The controller is a child of the window.
StaffController* installStaffEditor(MainWindow& window, Artwork& art,
                                    CaptionController* captions = nullptr);

} // namespace orvante
