#pragma once
// The promotion pictures kept for the run, by package id, within a budget: at most `maxCount`
// pictures and `maxBytes` of decoded pixels. Keeping one more drops the oldest until it fits, so a
// long published sheet costs no more than the budget however many games it lists. Pictures are kept
// as downloaded and decoded when a widget first shows them; the budget counts what they take decoded.

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <utility>

#include "platform/EncodedImage.h"
#include "platform/RgbImage.h"

namespace sky {

class ContentReader;

using Texture = std::shared_ptr<const RgbImage>;
using Picture = std::shared_ptr<const EncodedImage>;

struct PictureBudget {
    std::size_t maxCount = 8;
    std::size_t maxBytes = 64u << 20;
};

class PictureCache {
  public:
    PictureBudget budget;

    /// Reads the budget from the settings object `field` (maxCount, maxBytes; both optional, > 0).
    void LoadBudget(ContentReader& settings, const char* field);
    /// The picture kept for `package`, or null.
    Picture Find(const std::string& package) const;
    bool Contains(const std::string& package) const { return Find(package) != nullptr; }
    /// Keeps `picture` for `package`; the first picture of a game stays. A picture larger than the
    /// whole byte budget is not kept.
    void Keep(const std::string& package, const Picture& picture);
    /// Drops the picture of `package` (one that would not decode), so the next request downloads it again.
    void Forget(const std::string& package);
    /// Whether one more picture may be fetched ahead without dropping one.
    bool HasRoom() const { return kept_.size() < budget.maxCount; }
    std::size_t size() const { return kept_.size(); }
    std::size_t bytes() const { return bytes_; }

  private:
    std::list<std::pair<std::string, Picture>> kept_;  ///< oldest first
    std::size_t bytes_ = 0;
};

}  // namespace sky
