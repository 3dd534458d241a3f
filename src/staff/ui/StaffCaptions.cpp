#include "staff/ui/StaffCaptions.h"

#include "app/Twips.h"
#include "guidance/ui/CaptionController.h"
#include "guidance/ui/CaptionTip.h"
#include "staff/NoteEntry.h"
#include "staff/StaffLayout.h"
#include "staff/ui/BeatStrip.h"
#include "staff/ui/NumberStrip.h"
#include "staff/ui/StaffController.h"
#include "staff/ui/StaffEditor.h"

namespace orvante {

void connectStaffCaptions(StaffController& controller, CaptionController& captions) {
    StaffEditor* staves = &controller.staves();
    staves->setHoverHook([staves, &captions](const QString& name, int index, int stripLeft,
                                             int voice) {
        const QWidget* strip = name == QLatin1String("Num")
                                   ? static_cast<const QWidget*>(staves->numberStrip())
                                   : static_cast<const QWidget*>(staves->beatStrip(voice));
        if (strip == nullptr || captions.client() == nullptr) {
            return;
        }
        CaptionGeometry geometry;
        const QPoint origin = strip->mapTo(captions.client(), QPoint(0, 0));
        geometry.windowLeft = toTwips(origin.x()) + stripLeft;
        geometry.windowTop = toTwips(origin.y());
        geometry.localLeft = stripLeft;
        geometry.localTop = 0;
        // The strip's top as the layout gives it (pixels would round it).
        geometry.parentTop = name == QLatin1String("Num")
                                 ? StaffLayout::kNumberStrip.top
                                 : StaffLayout::kBeatStrip[static_cast<std::size_t>(voice - 1)].top;
        captions.showCaptionFor(name, index, geometry);
    });
    controller.noteEntry().setNoteTipSink([&captions](const QString& text, int left, int top) {
        captions.tip().ShowCaption(text, left, top);
    });
}

} // namespace orvante
