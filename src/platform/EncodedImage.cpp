/*
 * Turns a picture's stored file bytes into pixels on the first request, then hands back the same
 * shared result, or the same null, on later ones.
 */
#include "platform/EncodedImage.h"

namespace sky {

EncodedImage::EncodedImage(std::vector<std::uint8_t> bytes, ImageSize size, ImageLimits limits)
    : width_(size.width),
      height_(size.height),
      channels_(size.channels),
      limits_(limits),
      bytes_(std::move(bytes)) {}

std::size_t EncodedImage::decodedBytes() const {
    return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) *
           static_cast<std::size_t>(channels_);
}

const std::shared_ptr<const RgbImage>& EncodedImage::Pixels() const {
    if (decoded_) return pixels_;
    // Set before decoding, so corrupt data is tried once: later calls return null without decoding
    // the emptied bytes_.
    decoded_ = true;
    ImageDecodeResult result = ImageDecoder::Decode(bytes_, limits_);
    bytes_ = {};
    if (result.Ok()) {
        pixels_ = std::make_shared<const RgbImage>(std::move(result.image));
    } else {
        error_ = std::move(result.error);
    }
    return pixels_;
}

}  // namespace sky
