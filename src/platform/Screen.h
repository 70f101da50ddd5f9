#pragma once
// The screen in pixels (origin bottom left). Headless runs use 540 x 960 unless a script sets another size.

namespace sky {

struct Screen {
    int width = 540;
    int height = 960;
    float pixelDensity = 1.0f;  ///< drawable pixels per window point
};

}  // namespace sky
