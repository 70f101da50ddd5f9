/*
 * Turns a tween's time fraction into an eased fraction, with one formula per curve and the ends
 * settled beforehand.
 */
#include "platform/tween/Ease.h"

#include <cmath>

#include "platform/Math.h"

namespace sky {

float ApplyEase(Ease ease, float t) {
    // Exact ends, so a finished tween lands exactly on its target value.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InQuad:
            return t * t;
        case Ease::InOutQuad: {
            float u = -2.0f * t + 2.0f;
            // The halves meet at 0.5: t = 0.25 gives 0.125, while t = 0.75 gives u = 0.5 and
            // 0.875.
            return t < 0.5f ? 2.0f * t * t : 1.0f - u * u / 2.0f;
        }
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
            float u = t - 1.0f;
            // Overshoots before settling: t = 0.5 gives u = -0.5 and about 1.088.
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
        case Ease::OutCubic: {
            float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    }
    return t;
}

}  // namespace sky
