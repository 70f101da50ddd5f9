/*
 * Moves the ad settings record between its fields, JSON text and the editor's content, under the
 * same ten key names in all three directions. FromJson starts from a default record and runs each
 * field through JsonFields, which overwrites it only when the value has the right type and
 * otherwise adds a complaint to the shared problem text. A new field needs its key in
 * ToJsonObject, FromJson and Load alike.
 */
#include "services/ads/APIInfo.h"

#include <cstdint>
#include <limits>

#include "platform/ContentReader.h"

namespace sky {
namespace {
// Reads optional keys into fields that already hold their defaults. It keeps references to the
// document and the problem text, so both must outlive it.
class JsonFields {
  public:
    JsonFields(const nlohmann::json& doc, std::string& problems) : doc_(doc), problems_(problems) {}

    void Text(const char* key, std::string& out) {
        if (const auto* v = Find(key))
            v->is_string() ? void(out = v->get<std::string>()) : Wrong(key, "a text");
    }
    void Flag(const char* key, bool& out) {
        if (const auto* v = Find(key))
            v->is_boolean() ? void(out = v->get<bool>()) : Wrong(key, "true or false");
    }
    void Int(const char* key, int& out) {
        const auto* v = Find(key);
        if (!v) return;
        // Unsigned values are compared as unsigned first: 18446744073709551615 read as signed
        // would become -1 and pass. A number written as 20.0 is a float and is refused.
        bool fits = v->is_number_integer() &&
                    (v->is_number_unsigned()
                         ? v->get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
                         : v->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                               v->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max());
        fits ? void(out = static_cast<int>(v->get<std::int64_t>())) : Wrong(key, "a 32-bit whole number");
    }

  private:
    const nlohmann::json* Find(const char* key) const {
        auto it = doc_.find(key);
        // A null value counts as a missing key: the default stays and no problem is noted.
        return it == doc_.end() || it->is_null() ? nullptr : &*it;
    }
    void Wrong(const char* key, const char* expected) {
        problems_ += std::string(problems_.empty() ? "" : "; ") + "\"" + key + "\" must be " + expected;
    }
    const nlohmann::json& doc_;
    std::string& problems_;
};
}  // namespace

nlohmann::ordered_json APIInfo::ToJsonObject() const {
    // The ordered type keeps insertion order; the plain json type would sort the keys.
    nlohmann::ordered_json j;
    j["bannerType"] = static_cast<std::int32_t>(bannerType);
    j["ID_APP"] = ID_APP;
    j["ID_BANNER"] = ID_BANNER;
    j["ID_FULL"] = ID_FULL;
    j["ID_REWARD"] = ID_REWARD;
    j["CanShowFull"] = CanShowFull;
    j["timeInterstitial"] = timeInterstitial;
    j["maxClickBanner"] = maxClickBanner;
    j["maxClickFull"] = maxClickFull;
    j["maxClickVideo"] = maxClickVideo;
    return j;
}

std::optional<APIInfo> APIInfo::FromJson(std::string_view text, std::string& problems) {
    // The false turns exceptions off, so malformed text comes back as a discarded value.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        problems = doc.is_discarded() ? "not valid JSON" : "not a JSON object";
        return std::nullopt;
    }
    APIInfo info;
    JsonFields f(doc, problems);
    // The enum passes through an int, which still holds the default's number when the key is
    // missing or refused.
    int type = static_cast<int>(info.bannerType);
    f.Int("bannerType", type);
    info.bannerType = static_cast<BannerType>(type);
    f.Text("ID_APP", info.ID_APP);
    f.Text("ID_BANNER", info.ID_BANNER);
    f.Text("ID_FULL", info.ID_FULL);
    f.Text("ID_REWARD", info.ID_REWARD);
    f.Flag("CanShowFull", info.CanShowFull);
    f.Int("timeInterstitial", info.timeInterstitial);
    f.Int("maxClickBanner", info.maxClickBanner);
    f.Int("maxClickFull", info.maxClickFull);
    f.Int("maxClickVideo", info.maxClickVideo);
    return info;
}

void APIInfo::Load(ContentReader& r) {
    int type = static_cast<int>(bannerType);
    r.Read("bannerType", type, {.min = 0, .max = 1});
    bannerType = static_cast<BannerType>(type);
    r.Read("ID_APP", ID_APP);
    r.Read("ID_BANNER", ID_BANNER);
    r.Read("ID_FULL", ID_FULL);
    r.Read("ID_REWARD", ID_REWARD);
    r.Read("CanShowFull", CanShowFull);
    r.Read("timeInterstitial", timeInterstitial, {.min = 0});
    r.Read("maxClickBanner", maxClickBanner, {.min = 0});
    r.Read("maxClickFull", maxClickFull, {.min = 0});
    r.Read("maxClickVideo", maxClickVideo, {.min = 0});
}

}  // namespace sky
