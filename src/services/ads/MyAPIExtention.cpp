#include "services/ads/MyAPIExtention.h"

#include <algorithm>

namespace sky {

// Works on a copy, so the caller's text keeps its carriage returns.
std::string MyAPIExtention::CheckCorrect(std::optional<std::string_view> input) {
    if (!input) return "";
    std::string out(*input);
    std::erase(out, '\r');
    return out;
}

}  // namespace sky
