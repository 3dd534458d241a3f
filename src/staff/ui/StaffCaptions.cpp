/*
 * Installs two callbacks that keep a reference to the caption controller, so it must outlive every
 * call they can get.
 */
#include "staff/ui/StaffCaptions.h"

#include "guidance/ui/CaptionController.h"
#include "guidance/ui/CaptionTip.h"
#include "staff/NoteEntry.h"
#include "staff/StaffLayout.h"
#include "staff/ui/StaffController.h"
#include "staff/ui/StaffEditor.h"

namespace orvante {

void connectStaffCaptions(StaffController& controller, CaptionController& captions) {
    // The hook's voice argument is ignored: one top, that of voice 1's beat strip, serves each
    // strip that reports a hover.
    controller.staves().setHoverHook(
        [&captions](const QString& name, int index, int stripLeft, int /*voice*/) {
            // The beat captions stand below voice 1's strip.
            captions.showStripCaption(name, index, stripLeft, StaffLayout::kBeatStrip[0].top);
        });
    controller.noteEntry().setNoteTipSink([&captions](const QString& text, int left, int top) {
        captions.tip().ShowCaption(text, left, top);
    });
}

} // namespace orvante
