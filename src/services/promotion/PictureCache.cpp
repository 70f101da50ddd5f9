/*
 * Holds pictures in insertion order beside a running byte total, and evicts from the front to fit
 * a new one. Lookups scan the list and never reorder it, so age and not use decides what goes.
 * Whatever adds or removes an entry must adjust the total by BytesOf.
 */
#include "services/promotion/PictureCache.h"

#include <algorithm>

#include "platform/ContentReader.h"
#include "services/SettingsFile.h"

namespace sky {
namespace {
std::size_t BytesOf(const Picture& picture) {
    return picture ? picture->decodedBytes() : 0;
}
}  // namespace

void PictureCache::LoadBudget(ContentReader& settings, const char* field) {
    SettingsFile::Object(settings, field, [this](ContentReader& r) {
        // The current budget seeds both reads, so a field left out keeps its value.
        int count = static_cast<int>(budget.maxCount);
        int bytes = static_cast<int>(budget.maxBytes);
        r.Read("maxCount", count, {.min = 1});
        r.Read("maxBytes", bytes, {.min = 1});
        budget = {static_cast<std::size_t>(count), static_cast<std::size_t>(bytes)};
    });
}

Picture PictureCache::Find(const std::string& package) const {
    auto it =
        std::find_if(kept_.begin(), kept_.end(), [&](const auto& entry) { return entry.first == package; });
    return it == kept_.end() ? nullptr : it->second;
}

void PictureCache::Forget(const std::string& package) {
    auto it =
        std::find_if(kept_.begin(), kept_.end(), [&](const auto& entry) { return entry.first == package; });
    if (it == kept_.end()) return;
    bytes_ -= BytesOf(it->second);
    kept_.erase(it);
}

void PictureCache::Keep(const std::string& package, const Picture& picture) {
    std::size_t size = BytesOf(picture);
    // The refusals come before the eviction loop, so a picture that cannot be kept costs no other
    // its place.
    if (!picture || Contains(package) || size > budget.maxBytes || budget.maxCount == 0) return;
    // With 100 bytes allowed and 40 and 50 held, a new 30 drops the 40 and leaves 80.
    while (!kept_.empty() && (kept_.size() >= budget.maxCount || bytes_ + size > budget.maxBytes)) {
        bytes_ -= BytesOf(kept_.front().second);
        kept_.pop_front();
    }
    kept_.emplace_back(package, picture);
    bytes_ += size;
}

}  // namespace sky
