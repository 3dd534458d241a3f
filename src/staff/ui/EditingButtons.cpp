/*
 * Builds the sixteen buttons from the layout tables, puts them into one button family and forwards
 * each activation to the callback given at construction. The family belongs to this object and
 * this object to the panel, so all of them go together.
 */
#include "staff/ui/EditingButtons.h"

#include "look/Artwork.h"
#include "look/PictureButton.h"
#include "staff/VoicePanelLayout.h"
#include "staff/ui/VoicePanel.h"

#include <QList>
#include <QRect>

namespace orvante {

namespace L = VoicePanelLayout;

EditingButtons::EditingButtons(Artwork& art, VoicePanel& panel, Run run)
    : QObject(&panel), m_family(new PictureButtonFamily(
                           QStringLiteral("BTI"), QStringLiteral("BTS"),
                           FrameLooks{art.picture(QStringLiteral("frame-round-raised")),
                                      art.picture(QStringLiteral("frame-round-pressed")),
                                      art.picture(QStringLiteral("frame-round-hover"))},
                           ButtonTrigger::Release, this)) {
    static const char* const kIcons[] = {"edit-clear", "edit-move", "edit-copy-next", "edit-copy"};
    QList<int> all;
    for (int n = 1; n <= 16; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        const L::Rect& icon = L::kEditIcon[i];
        const L::Point& frame = L::kEditFrame[i];
        m_family->addButton(n, panel.panel(), QRect(icon.left, icon.top, icon.width, icon.height),
                            QRect(frame.left, frame.top, L::kEditFrameWidth, L::kEditFrameHeight),
                            art.picture(QLatin1String(kIcons[(n - 1) % 4])));
        all << n;
    }
    for (int v = 1; v <= 4; ++v) {
        m_family->raiseOnHover(panel.backdrop(v), all);
    }
    // The callback moves into the connection and lives as long as it does. It must hold a
    // function, since calling an empty one throws.
    connect(m_family, &PictureButtonFamily::activated, this,
            [run = std::move(run)](int button) { run(button); });
}

} // namespace orvante
