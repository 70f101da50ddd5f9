/*
 * Fills a promotion from a component's entry and pre-sizes its texts for later copies.
 */
#include "services/promotion/MoregameInfor.h"

#include <utility>

#include "platform/ContentReader.h"

namespace sky {

// reserve never shrinks a text here, so calling this for each game of a feed, as
// MoregameManager::GetGame does, leaves room for the longest value of each text.
void MoregameInfor::MakeRoomFor(const MoregameInfor& other) {
    GameName.reserve(other.GameName.size());
    IconLink.reserve(other.IconLink.size());
    GameLink.reserve(other.GameLink.size());
    FullLink.reserve(other.FullLink.size());
    IconFullVerLink.reserve(other.IconFullVerLink.size());
    IconFullHorLink.reserve(other.IconFullHorLink.size());
}

void MoregameInfor::Load(ContentReader& r, std::string_view field) {
    // Without the field the six texts keep what they held.
    if (!r.Has(field)) return;
    const auto& record = r.entry().at(std::string(field));
    if (!record.is_object()) r.Fail(field, "must be an object of the six texts of a promotion");
    std::pair<const char*, std::string*> keys[] = {{"GameName", &GameName},
                                                   {"IconLink", &IconLink},
                                                   {"GameLink", &GameLink},
                                                   {"FullLink", &FullLink},
                                                   {"IconFullVerLink", &IconFullVerLink},
                                                   {"IconFullHorLink", &IconFullHorLink}};
    for (const auto& [key, value] : record.items()) {
        std::string* out = nullptr;
        for (auto& [name, target] : keys) {
            if (key == name) out = target;
        }
        // A misspelt key is reported instead of being dropped. The write below relies on Fail not
        // returning, because `out` is still null here.
        if (!out) r.Fail(field, "'" + key + "' is not a field of a promotion");
        if (!value.is_string()) r.Fail(field, "'" + key + "' must be a text");
        *out = value.get<std::string>();
    }
}

}  // namespace sky
