/*
 * Derives both boxes by subtraction from the inner size: at width 8445 the frame is 7845 wide, the
 * text 7545.
 */
#include "guidance/TextWindowLayout.h"

#include <algorithm>

namespace orvante {

TextWindowLayout TextWindowLayout::forInnerSize(int width, int height) {
    TextWindowLayout layout;
    layout.frame = TwipsRect{300, 300, std::max(0, width - 600), std::max(0, height - 600)};
    layout.text = TwipsRect{200, 200, std::max(0, width - 900), std::max(0, height - 900)};
    return layout;
}

} // namespace orvante
