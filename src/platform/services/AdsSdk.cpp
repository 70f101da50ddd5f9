/*
 * Keeps track of the ad objects handed to the game and turns the player's actions into events on
 * them. The list holds weak references, so the game decides how long banners and interstitials
 * live, while the rewarded video is also held here. Finding an ad to act on goes through Units, a
 * snapshot of strong references, so handlers can create or drop objects during a loop.
 */
#include "platform/services/AdsSdk.h"

#include <algorithm>

namespace sky {

AdsSdk::AdsSdk() = default;

AdsSdk::~AdsSdk() {
    // Runs before the members go, so the rewarded video released with them does not call Forget on
    // an SDK being torn down.
    DetachUnits();
}

void AdsSdk::DetachUnits() {
    // Objects the game still holds outlive the SDK as inert shells.
    detached_ = true;
    for (auto& weak : units_) {
        if (auto unit = weak.lock()) unit->sdk_ = nullptr;
    }
    if (rewardedVideo_) rewardedVideo_->sdk_ = nullptr;
}

std::shared_ptr<AdUnit> AdsSdk::CreateBanner(std::string unitId, AdSize size, AdPosition position) {
    auto unit = std::make_shared<AdUnit>(*this, AdFormat::Banner, std::move(unitId), size);
    units_.push_back(unit);
    return unit;
}

std::shared_ptr<AdUnit> AdsSdk::CreateInterstitial(std::string unitId) {
    auto unit = std::make_shared<AdUnit>(*this, AdFormat::Interstitial, std::move(unitId));
    units_.push_back(unit);
    return unit;
}

AdUnit& AdsSdk::RewardBasedVideo() {
    // Made on first use and then kept, so the returned reference stays valid while the SDK lives.
    if (!rewardedVideo_) {
        rewardedVideo_ = std::make_shared<AdUnit>(*this, AdFormat::RewardedVideo, "");
        units_.push_back(rewardedVideo_);
    }
    return *rewardedVideo_;
}

std::vector<std::shared_ptr<AdUnit>> AdsSdk::Units() const {
    std::vector<std::shared_ptr<AdUnit>> live;
    for (const auto& weak : units_) {
        if (auto unit = weak.lock(); unit && unit->state() != AdUnit::State::Destroyed) live.push_back(unit);
    }
    return live;
}

AdUnit* AdsSdk::OpenFullScreen() const {
    for (const auto& unit : Units()) {
        if (unit->format() != AdFormat::Banner && unit->IsOpen()) return unit.get();
    }
    return nullptr;
}

AdUnit* AdsSdk::VisibleBanner() const {
    AdUnit* found = nullptr;
    for (const auto& unit : Units()) {
        if (unit->IsVisible()) found = unit.get();  // the newest one is on top
    }
    return found;
}

AdUnit* AdsSdk::ActionTarget() const {
    if (AdUnit* open = OpenFullScreen()) return open;
    return VisibleBanner();
}

std::string AdsSdk::Close() {
    AdUnit* open = OpenFullScreen();
    if (!open) return "no full-screen ad is open";
    open->RaiseClosed();
    return "";
}

std::string AdsSdk::Click() {
    AdUnit* target = ActionTarget();
    if (!target) return "no ad is open or on screen";
    // Held across all three raises, since a handler may drop the last reference. If one destroys
    // the banner midway, the remaining raises do nothing.
    auto keep = target->shared_from_this();
    if (target->format() == AdFormat::Banner) {
        // A tap on a banner opens its ad page, leaves for it, and comes back.
        target->RaiseOpening();
        target->RaiseLeavingApplication();
        target->RaiseClosed();
    } else {
        target->RaiseLeavingApplication();
    }
    return "";
}

std::string AdsSdk::Reward() {
    AdUnit* open = OpenFullScreen();
    if (!open || open->format() != AdFormat::RewardedVideo) return "no rewarded video is open";
    open->RaiseRewarded();
    return "";
}

std::string AdsSdk::FailLoading(std::optional<AdFormat> format) {
    // Gathered before any event is raised, so a load restarted by its own handler is not failed
    // again in the same call.
    std::vector<std::shared_ptr<AdUnit>> loading;
    for (const auto& unit : Units()) {
        if (unit->state() == AdUnit::State::Loading && (!format || unit->format() == *format))
            loading.push_back(unit);
    }
    if (loading.empty()) armedFailures_.push_back(format);
    for (const auto& unit : loading) unit->RaiseFailedToLoad("failed on command");
    return "";
}

bool AdsSdk::TakeArmedFailure(AdFormat format) {
    // Takes the oldest match: with Interstitial and then any format armed, a banner load uses up
    // the second entry and leaves the first.
    auto it = std::find_if(armedFailures_.begin(), armedFailures_.end(),
                           [format](const std::optional<AdFormat>& f) { return !f || *f == format; });
    if (it == armedFailures_.end()) return false;
    armedFailures_.erase(it);
    return true;
}

void AdsSdk::Forget(AdUnit& unit) {
    std::erase_if(units_, [&unit](const std::weak_ptr<AdUnit>& w) {
        // A unit calling from its destructor can no longer be locked, so it is removed as an
        // expired entry.
        auto locked = w.lock();
        return !locked || locked.get() == &unit;
    });
}

}  // namespace sky
