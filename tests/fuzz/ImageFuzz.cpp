// Picture bytes from the network: the signature, the size check and the decode must end in an image or
// an error, whatever the bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/ImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    sky::ImageFormat format = sky::ImageDecoder::Sniff(bytes);
    // Small limits keep each run quick and exercise the refusal of large declared sizes.
    sky::ImageLimits limits{.maxWidth = 512, .maxHeight = 512, .maxPixels = 512 * 256};
    sky::ImageDecodeResult r = sky::ImageDecoder::Decode(bytes, limits);
    // A decoded picture has its own format, fits the limits and carries all of its pixels.
    if (r.Ok() == r.image.Empty() || (r.Ok() && format == sky::ImageFormat::Unknown)) std::abort();
    if (!r.Ok()) return 0;
    if (!sky::ImageDecoder::CheckSize(r.image.width, r.image.height, limits).empty()) std::abort();
    if (r.image.pixels.size() != static_cast<std::size_t>(r.image.width) * r.image.height * r.image.channels)
        std::abort();
    return 0;
}
