#include "guidance/TextWindowLayout.h"

#include <gtest/gtest.h>

namespace orvante {
namespace {

TEST(TextWindowLayout, MarginsFollowTheWindowSize) {
    struct Case {
        int width, height;
        TwipsRect frame, text;
    };
    const Case cases[] = {
        {8445, 6030, {300, 300, 7845, 5430}, {200, 200, 7545, 5130}},
        {15000, 9000, {300, 300, 14400, 8400}, {200, 200, 14100, 8100}},
        // Small: between 600 and 900 the frame keeps a size while the text has none.
        {800, 1000, {300, 300, 200, 400}, {200, 200, 0, 100}},
        {900, 900, {300, 300, 300, 300}, {200, 200, 0, 0}},
        // Tiny or minimised: nothing negative.
        {300, 150, {300, 300, 0, 0}, {200, 200, 0, 0}},
        {0, 0, {300, 300, 0, 0}, {200, 200, 0, 0}},
        {-45, -30, {300, 300, 0, 0}, {200, 200, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const TextWindowLayout layout = TextWindowLayout::forInnerSize(c.width, c.height);
        EXPECT_EQ(layout.frame, c.frame);
        EXPECT_EQ(layout.text, c.text);
    }
}

} // namespace
} // namespace orvante
