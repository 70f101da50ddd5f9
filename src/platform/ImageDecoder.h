#pragma once
// Decodes downloaded PNG and JPEG bytes into RgbImage. The format is chosen by the leading signature
// only (never by a file name or a server's content type), the declared size is checked against limits
// before any pixel memory is taken, and malformed data of any kind ends in an error, never a crash.
// Thread-safe: every call works on its own decoder state.

#include <cstdint>
#include <span>
#include <string>

#include "platform/RgbImage.h"

namespace sky {

/// Size limits for one decoded image. The defaults admit full-screen promotion art with room to spare
/// (4096 px a side, 8 megapixels = 32 MB of RGBA) while keeping a hostile header from exhausting memory.
struct ImageLimits {
    int maxWidth = 4096;               ///< pixels
    int maxHeight = 4096;              ///< pixels
    std::int64_t maxPixels = 8388608;  ///< width * height
};

enum class ImageFormat { Unknown, Png, Jpeg };

struct ImageSize {
    int width = 0;      ///< pixels
    int height = 0;     ///< pixels
    int channels = 3;   ///< of the decoded picture: 4 when it keeps an alpha channel
    std::string error;  ///< empty when the header is sound and the size within the limits
    bool Ok() const { return error.empty(); }
};

struct ImageDecodeResult {
    RgbImage image;     ///< empty on failure
    std::string error;  ///< empty on success, otherwise one line saying what was wrong
    bool Ok() const { return error.empty(); }
};

class ImageDecoder {
  public:
    /// The format announced by the first bytes: the 8-byte PNG signature or the JPEG start-of-image
    /// marker (FF D8 FF). Anything else is Unknown.
    static ImageFormat Sniff(std::span<const std::uint8_t> bytes);

    /// Decodes `bytes` by their own format's decoder. Palettes and grey are expanded to RGB, 16-bit
    /// samples reduced to 8; a PNG with any transparency (alpha channel, transparent colour) keeps it as
    /// RGBA, everything else is RGB. Truncated or corrupt data is an error.
    static ImageDecodeResult Decode(std::span<const std::uint8_t> bytes, const ImageLimits& limits = {});

    /// The size the header declares, checked against `limits`, without decoding any pixel: a cheap
    /// check of a picture kept undecoded until it is shown (EncodedImage). A file whose header is
    /// sound may still fail Decode further on.
    static ImageSize ReadSize(std::span<const std::uint8_t> bytes, const ImageLimits& limits = {});

    /// Checks declared dimensions; returns the error text, or empty when they are acceptable.
    static std::string CheckSize(std::int64_t width, std::int64_t height, const ImageLimits& limits);
};

}  // namespace sky
