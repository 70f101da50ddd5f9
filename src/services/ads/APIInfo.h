#pragma once
// The ad settings record: ad unit ids, banner size, interstitial spacing and the daily click caps.
// Its JSON form has the field names as keys (remote settings under "APIInfo_android").

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "services/ads/BannerType.h"

namespace sky {

class ContentReader;

struct APIInfo {
    BannerType bannerType = BannerType::Banner;
    std::string ID_APP;
    std::string ID_BANNER;
    std::string ID_FULL;
    std::string ID_REWARD;
    bool CanShowFull = true;
    int timeInterstitial = 20;  ///< seconds of game time between the starts of two interstitials
    int maxClickBanner = 3;
    int maxClickFull = 3;
    int maxClickVideo = 3;

    bool operator==(const APIInfo&) const = default;

    /// The JSON form: all ten keys, in the order of the fields.
    nlohmann::ordered_json ToJsonObject() const;
    std::string ToJson() const { return ToJsonObject().dump(); }
    /// Reads the JSON form. Keys left out keep the record's defaults; a key of the wrong type (or a
    /// number outside 32 bits) keeps its default and is named in `problems`. Nothing, with
    /// `problems` saying why, unless the text is one JSON object.
    static std::optional<APIInfo> FromJson(std::string_view text, std::string& problems);
    /// The editor record (the same keys), with content checks.
    void Load(ContentReader& reader);
};

}  // namespace sky
