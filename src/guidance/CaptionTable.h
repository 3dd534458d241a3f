#pragma once

#include "guidance/CaptionRule.h"

#include <QString>
#include <QStringView>
#include <vector>

namespace orvante {

// Index of a control that is not part of a control array.
inline constexpr int kNoIndex = -1;

// One row of the caption tables: a control (by objectName, and by index for control arrays),
// its caption text (trailing spaces are part of it) and where the tip goes.
struct CaptionEntry {
    QString control;
    int firstIndex = kNoIndex; // array controls: the indices this row covers
    int lastIndex = kNoIndex;
    QString text;
    CaptionRule rule;
    CaptionTrigger trigger = CaptionTrigger::PointerMove;

    bool isArray() const { return firstIndex != kNoIndex; }
};

// Every caption of the main window.
const std::vector<CaptionEntry>& captionTable();

// The row for a control, or nullptr when the control shows no caption for that trigger.
// A single control matches whatever index it is given; an array control needs an index in range.
const CaptionEntry* findCaption(QStringView control, int index,
                                CaptionTrigger trigger = CaptionTrigger::PointerMove);

// Whether a control name belongs to a control array (its elements carry an index).
bool isArrayControlName(QStringView control);

// The beat boxes of the four voices: the pointer passing over one selects its text and focuses
// it, captions on or off.
bool takesFocusUnderPointer(QStringView control);

} // namespace orvante
