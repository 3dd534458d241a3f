#pragma once

namespace orvante {

class CaptionController;
class StaffController;

// Captions of the staff editor: the caption tip with the note text on presses, and the captions
// of the elements the strips draw (the column numbers Num and voice 1's beat boxes), placed by
// their position inside their strip. The controls that are widgets are captioned by the caption
// controller itself.
void connectStaffCaptions(StaffController& controller, CaptionController& captions);

} // namespace orvante
