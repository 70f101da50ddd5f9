#pragma once
// The banner's size at the ads SDK, stored as a 32-bit integer (its JSON form is the number).

#include <cstdint>

namespace sky {

enum class BannerType : std::int32_t {
    Banner = 0,       ///< the standard 320 x 50
    SmartBanner = 1,  ///< the full screen width, height chosen by the SDK
};

}  // namespace sky
