#pragma once
// A decoded picture in 24-bit RGB, the form the game's raw-texture images take (no alpha, no mipmaps).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sky {

struct RgbPixel {
    std::uint8_t r = 0, g = 0, b = 0;
    constexpr bool operator==(const RgbPixel&) const = default;
};

struct RgbImage {
    int width = 0;   ///< pixels, > 0 for a decoded image
    int height = 0;  ///< pixels, > 0 for a decoded image
    /// width * height * 3 bytes: rows from the top of the picture down, each pixel r, g, b, no row padding.
    std::vector<std::uint8_t> pixels;

    bool Empty() const { return width <= 0 || height <= 0; }
    /// The pixel at column x (0 = left), row y (0 = top); both must lie inside the image.
    RgbPixel At(int x, int y) const {
        std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
};

}  // namespace sky
