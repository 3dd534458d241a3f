/*
 * Looks up captions by control name and index and feeds the entries found to a tip, so that the
 * table's texts and placement rules are checked together. The expected places come from the shared
 * cases. Further tests cover lookups that must find nothing, the device list's focus caption, and
 * the name checks for focus and arrays.
 */
#include "guidance/CaptionTable.h"

#include "CaptionCases.h"
#include "guidance/CaptionTipState.h"

#include <gtest/gtest.h>

namespace orvante {
namespace {

using test::CaptionCase;
using test::kTextWidth;

TEST(CaptionTable, EachControlShowsItsTextWhereTheLayoutPutsIt) {
    for (const CaptionCase& c : test::kCaptionCases) {
        SCOPED_TRACE(testing::Message() << c.control << "(" << c.index << ")");
        const CaptionEntry* entry = findCaption(QString::fromLatin1(c.control), c.index);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->text, QString::fromLatin1(c.text));

        // A new tip for each case, because some rules place the caption by the width the tip had
        // before. Lock, Image2(1), needs the start width: 5700 - 585 + 400 = 5515.
        CaptionTipState tip;
        ASSERT_TRUE(tip.showCaption(*entry, c.geometry, kTextWidth, true));
        EXPECT_EQ(tip.left(), c.left);
        EXPECT_EQ(tip.top(), c.top);
        EXPECT_EQ(tip.text(), QString::fromLatin1(c.text));
        EXPECT_EQ(tip.width(), kTextWidth + 40);
        EXPECT_TRUE(tip.isVisible());
        EXPECT_TRUE(tip.isTimerEnabled());
    }
}

TEST(CaptionTable, ControlsWithoutACaption) {
    struct NoCaption {
        const char* control;
        int index;
    };
    // Indexes just outside a row, such as BTI 0 and 17, and a name that differs in case, octset3
    // against octSet3, must find nothing. Combo1 has an entry, but only a lookup with the Focus
    // trigger gets it.
    const NoCaption none[] = {
        {"TimeX2", 5},
        {"TimeX3", 5},
        {"TimeX4", 5},
        {"OptLock", kNoIndex},
        {"OptUnlock", kNoIndex},
        {"Picture6", kNoIndex},
        {"ButBac1", kNoIndex},
        {"BTN", 3},
        {"BTI", 17},
        {"BTI", 0},
        {"Image2", 0},
        {"ButPic", 8},
        {"ButPic", kNoIndex},
        {"Picture7", 4},
        {"TimeX", 0},
        {"octset3", kNoIndex},
        {"Combo1", kNoIndex},
    };
    for (const NoCaption& c : none) {
        SCOPED_TRACE(testing::Message() << c.control << "(" << c.index << ")");
        EXPECT_EQ(findCaption(QString::fromLatin1(c.control), c.index), nullptr);
    }
}

TEST(CaptionTable, DeviceListNamesItselfOnFocus) {
    const CaptionEntry* entry = findCaption(u"Combo1", kNoIndex, CaptionTrigger::Focus);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text, QStringLiteral("List MIDI drivers  "));
    CaptionTipState tip;
    // This caption sits 100 to the right of the control and 290 above it: 510 + 100 = 610 and 690
    // - 290 = 400.
    tip.showCaption(*entry, CaptionGeometry{510, 690, 510, 690, 0}, 900, true);
    EXPECT_EQ(tip.left(), 610);
    EXPECT_EQ(tip.top(), 400);
}

TEST(CaptionTable, OnlyBeatBoxesTakeTheFocusUnderThePointer) {
    for (const char* name : {"TimeX", "TimeX2", "TimeX3", "TimeX4"}) {
        EXPECT_TRUE(takesFocusUnderPointer(QString::fromLatin1(name))) << name;
    }
    // TimeX5 shows that the whole name has to match, not just its start.
    for (const char* name : {"Text3", "Num", "TimeX5", "Inst"}) {
        EXPECT_FALSE(takesFocusUnderPointer(QString::fromLatin1(name))) << name;
    }
    EXPECT_TRUE(isArrayControlName(u"BTI"));
    EXPECT_TRUE(isArrayControlName(u"Num"));
    EXPECT_FALSE(isArrayControlName(u"Text5"));
}

} // namespace
} // namespace orvante
