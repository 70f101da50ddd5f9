#pragma once
// The start-up check of one sprite file: well-formed XML whose root is an <svg> element with a size
// (width and height, or a viewBox). A truncated or broken file is refused here, at start-up, instead
// of drawing nothing later. It reads the text once, without building a tree, so checking every sprite
// costs little.

#include <string>
#include <string_view>

namespace sky {

class Resources;

struct SvgSize {
    float width = 0, height = 0;  ///< reference pixels
};

class SvgCheck {
  public:
    /// The size of the picture; throws ContentError naming `file`, the line and the attribute or
    /// element that is wrong.
    static SvgSize Check(std::string_view text, const std::string& file);
    /// Checks every assets/sprites/*.svg; returns how many.
    static int CheckSprites(const Resources& resources);
};

}  // namespace sky
