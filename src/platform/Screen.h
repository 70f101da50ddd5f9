#pragma once
// The screen in pixels (origin bottom left). Headless runs use 540 x 960 unless a script sets another size.

namespace sky {

struct Screen {
    int width = 540;
    int height = 960;
    float pixelDensity = 1.0f;  ///< drawable pixels per window point
    /// Edges covered by the device (a notch, rounded corners, a home bar), in pixels: the UI keeps
    /// inside them, the world still draws under them.
    struct Insets {
        float top = 0, bottom = 0, left = 0, right = 0;
    } safeInsets;
};

}  // namespace sky
