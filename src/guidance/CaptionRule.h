#pragma once

#include <QString>

namespace orvante {

// Fixed points of the main window's layout that caption placements refer to (twips).
inline constexpr int kControlPanelHeight = 1275; // the control panel along the top
inline constexpr int kStaffFrameLeft = 1350;     // left edge of the four staff frames

// The caption tip at start, and the margin right of its text (twips).
inline constexpr int kTipStartLeft = 1980;
inline constexpr int kTipStartTop = 1110;
inline constexpr int kTipStartWidth = 585;
inline constexpr int kTipStartHeight = 225;
inline constexpr int kTipTextMargin = 40;

// What a caption's left and top edges are measured from.
enum class CaptionBase {
    Window,      // the control's edge in the main window's client area
    Local,       // the control's edge inside its own container (a strip keeps this when it scrolls)
    ParentLocal, // top only: the container's top inside its own container
    Fixed,       // nothing: the offset alone
};

// Whether the tip is moved before or after its new text is set; this decides which width W is.
enum class CaptionOrder {
    PlaceThenText, // W is the previous caption's width ("W before")
    TextThenPlace, // W is the new caption's width ("W after")
};

// What brings the caption up.
enum class CaptionTrigger { PointerMove, Focus };

struct CaptionRule {
    CaptionBase leftBase = CaptionBase::Window;
    int leftOffset = 0;
    CaptionBase topBase = CaptionBase::Window;
    int topOffset = 0;
    bool subtractWidth = false; // left edge minus W, the tip's width at the moment it is placed
    CaptionOrder order = CaptionOrder::PlaceThenText;
};

// Where a control is, in twips, as the caption rules need it.
struct CaptionGeometry {
    int windowLeft = 0; // in the main window's client area
    int windowTop = 0;
    int localLeft = 0; // inside the control's container
    int localTop = 0;
    int parentTop = 0; // the container's top inside its own container
};

struct CaptionPoint {
    int left = 0;
    int top = 0;
    friend bool operator==(const CaptionPoint&, const CaptionPoint&) = default;
};

// The tip's top-left for a control at `geometry`, the tip being `tipWidth` twips wide when placed.
CaptionPoint placeCaption(const CaptionRule& rule, const CaptionGeometry& geometry, int tipWidth);

} // namespace orvante
