#pragma once
// A downloaded PNG or JPEG kept as its file's bytes until its pixels are wanted. Its size was read
// from the header and checked against the limits when it arrived, so it can be counted and laid out
// at once; the pixels are decoded by the first Pixels() call and kept, the file's bytes then let go.
// Pictures fetched ahead that are never shown cost no decoding, unless their owner decodes them ahead
// (the promotion icons, so showing one in play costs nothing).
//
// Not thread-safe: the first Pixels() call and every later one belong to one thread (the main one).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ImageDecoder.h"
#include "platform/RgbImage.h"

namespace sky {

class EncodedImage {
  public:
    /// `bytes` is a file whose header declares `size` (ImageDecoder::ReadSize) within `limits`.
    EncodedImage(std::vector<std::uint8_t> bytes, ImageSize size, ImageLimits limits);

    int width() const { return width_; }    ///< pixels
    int height() const { return height_; }  ///< pixels
    /// What the decoded picture takes: width x height x 3 bytes, or 4 with alpha.
    std::size_t decodedBytes() const;
    /// The decoded picture, decoded by the first call; null when the data after the header is corrupt
    /// (error() then says why).
    const std::shared_ptr<const RgbImage>& Pixels() const;
    /// Why Pixels() is null; empty before the first call and after a good decode.
    const std::string& error() const { return error_; }

  private:
    int width_ = 0;
    int height_ = 0;
    int channels_ = 3;
    ImageLimits limits_;
    mutable std::vector<std::uint8_t> bytes_;  // until decoded
    mutable bool decoded_ = false;
    mutable std::shared_ptr<const RgbImage> pixels_;
    mutable std::string error_;
};

}  // namespace sky
