#pragma once

namespace orvante {

struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const TwipsRect&, const TwipsRect&) = default;
};

// The text window's two boxes for an inner size of `width` x `height` twips: the white frame
// 300 twips in from every edge, the text 200 twips in from the frame's top-left and 100 twips
// short of its right and bottom. Neither is ever given a negative size, however small the
// window (or when it is minimised).
struct TextWindowLayout {
    TwipsRect frame; // relative to the window
    TwipsRect text;  // relative to the frame

    static TextWindowLayout forInnerSize(int width, int height);
};

} // namespace orvante
