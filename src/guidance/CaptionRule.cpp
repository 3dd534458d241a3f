/*
 * Computes the caption tip's top-left corner in twips: for each edge, a base coordinate picked
 * from the control's geometry plus the rule's offset.
 */
#include "guidance/CaptionRule.h"

namespace orvante {
namespace {

int baseLeft(CaptionBase base, const CaptionGeometry& g) {
    switch (base) {
    case CaptionBase::Window:
        return g.windowLeft;
    case CaptionBase::Local:
        return g.localLeft;
    // ParentLocal has no left edge to offer, so here it counts from 0 like Fixed.
    case CaptionBase::ParentLocal:
    case CaptionBase::Fixed:
        break;
    }
    return 0;
}

int baseTop(CaptionBase base, const CaptionGeometry& g) {
    switch (base) {
    case CaptionBase::Window:
        return g.windowTop;
    case CaptionBase::Local:
        return g.localTop;
    case CaptionBase::ParentLocal:
        return g.parentTop;
    case CaptionBase::Fixed:
        break;
    }
    return 0;
}

} // namespace

CaptionPoint placeCaption(const CaptionRule& rule, const CaptionGeometry& geometry, int tipWidth) {
    CaptionPoint p;
    p.left = baseLeft(rule.leftBase, geometry) + rule.leftOffset;
    // With a base of 2000, an offset of 100 and a tip 585 wide, left is 2100 - 585 = 1515.
    // rule.order is not read here; the caller decides which width to pass.
    if (rule.subtractWidth) {
        p.left -= tipWidth;
    }
    p.top = baseTop(rule.topBase, geometry) + rule.topOffset;
    return p;
}

} // namespace orvante
