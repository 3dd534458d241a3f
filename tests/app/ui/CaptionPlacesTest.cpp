#include "app/MainWindow.h"
#include "app/ProgramWindow.h"
#include "guidance/CaptionCases.h"
#include "guidance/CaptionTable.h"
#include "guidance/ui/CaptionController.h"
#include "look/Artwork.h"
#include "support/FakeMediaControl.h"
#include "support/RecordingMidiPort.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace orvante {
namespace {

// The column numbers and the beat boxes are drawn in the staves' strips, not widgets of their
// own; the strips report them (StaffCaptionsTest).
bool isDrawnInAStrip(QStringView control) {
    return control == u"Num" || control.startsWith(u"TimeX");
}

// The main window as the program builds it.
class CaptionPlacesTest : public ::testing::Test {
protected:
    void SetUp() override { program.load(); }

    // The window's widgets that answer to `control` (with `index`, for an array element).
    QList<QWidget*> controls(QStringView control, int index) {
        QList<QWidget*> found;
        for (QWidget* widget : program.window().findChildren<QWidget*>()) {
            const CaptionController::ControlName name = CaptionController::controlNameOf(widget);
            if (name.name == control && name.index == index)
                found << widget;
        }
        return found;
    }

    Artwork art{Artwork::defaultFolder()};
    RecordingMidiPort port{{QStringLiteral("Port A")}};
    FakeMediaControl media;
    ProgramWindow program{art, port, media};
};

// Every caption of the table belongs to a control the real window has, under that name: one for
// a single control, one for each index of an array.
TEST_F(CaptionPlacesTest, EveryCaptionNamesAControlOfTheWindow) {
    for (const CaptionEntry& entry : captionTable()) {
        if (isDrawnInAStrip(entry.control))
            continue;
        if (!entry.isArray()) {
            EXPECT_EQ(controls(entry.control, kNoIndex).size(), 1) << entry.control.toStdString();
            continue;
        }
        for (int index = entry.firstIndex; index <= entry.lastIndex; ++index) {
            EXPECT_EQ(controls(entry.control, index).size(), 1)
                << entry.control.toStdString() << "(" << index << ")";
        }
    }
}

// The places the caption table's cases are worked out from (CaptionTableTest) are where the real
// window has its controls, so the tips they place are the window's.
TEST_F(CaptionPlacesTest, TheCaptionCasesAreWhereTheWindowHasItsControls) {
    const CaptionController& captions = program.window().captions();
    for (const test::CaptionCase& c : test::kCaptionCases) {
        if (isDrawnInAStrip(QString::fromLatin1(c.control)))
            continue;
        SCOPED_TRACE(::testing::Message() << c.control << "(" << c.index << ")");
        const QList<QWidget*> found = controls(QString::fromLatin1(c.control), c.index);
        ASSERT_EQ(found.size(), 1);
        const CaptionGeometry real = captions.geometryOf(found.front());
        EXPECT_EQ(real.windowLeft, c.geometry.windowLeft);
        EXPECT_EQ(real.windowTop, c.geometry.windowTop);
        EXPECT_EQ(real.localLeft, c.geometry.localLeft);
        EXPECT_EQ(real.localTop, c.geometry.localTop);
        EXPECT_EQ(real.parentTop, c.geometry.parentTop);
    }
}

} // namespace
} // namespace orvante
