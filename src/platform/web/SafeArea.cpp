#include "platform/SafeArea.h"

#include <emscripten.h>

// clang-format off
// The page keeps Module.skyInsets current ({top, bottom, left, right} in CSS pixels).
EM_JS(double, sky_safe_inset, (int side), {
    const insets = Module.skyInsets;
    if (!insets) return 0;
    return [insets.top, insets.bottom, insets.left, insets.right][side] || 0;
});
// clang-format on

namespace sky::safe_area {

Screen::Insets WindowInsets() {
    auto side = [](int i) { return static_cast<float>(sky_safe_inset(i)); };
    return {side(0), side(1), side(2), side(3)};
}

}  // namespace sky::safe_area
