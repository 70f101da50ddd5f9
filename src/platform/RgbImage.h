#pragma once
// A decoded picture in 8-bit RGB, with the file's alpha channel when it has one (rounded icons, clear
// corners), the form the game's raw-texture images take (no mipmaps).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sky {

struct RgbPixel {
    std::uint8_t r = 0, g = 0, b = 0;
    constexpr bool operator==(const RgbPixel&) const = default;
};

struct RgbImage {
    int width = 0;     ///< pixels, > 0 for a decoded image
    int height = 0;    ///< pixels, > 0 for a decoded image
    int channels = 3;  ///< 3: r, g, b; 4: r, g, b, a (straight, not premultiplied alpha)
    /// width * height * channels bytes: rows from the top of the picture down, no row padding.
    std::vector<std::uint8_t> pixels;

    bool Empty() const { return width <= 0 || height <= 0; }
    bool HasAlpha() const { return channels == 4; }
    /// The colour of the pixel at column x (0 = left), row y (0 = top); both must lie inside the image.
    RgbPixel At(int x, int y) const {
        const std::size_t i = Offset(x, y);
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    /// The pixel's opacity, 0 (clear) to 255; 255 everywhere in a picture without alpha.
    std::uint8_t AlphaAt(int x, int y) const { return HasAlpha() ? pixels[Offset(x, y) + 3] : 255; }

  private:
    std::size_t Offset(int x, int y) const {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
               static_cast<std::size_t>(channels);
    }
};

}  // namespace sky
