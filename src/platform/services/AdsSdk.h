#pragma once
// The ads SDK as the game uses it: initialisation with an app id, banner and interstitial objects made
// from ad unit ids, one shared rewarded-video object, and a per-frame poll that delivers what finished.
// Two implementations: HouseAdsSdk (the makers' own ads, drawn by the game) and ScriptedAdsSdk
// (headless sessions and tests). Main thread only.
//
// The player's actions on an ad (close, click through, earn the reward) are also calls here, so that
// scripted sessions and tests can act on whichever SDK is in use.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/AdUnit.h"

namespace sky {

class AdsSdk {
  public:
    AdsSdk();
    virtual ~AdsSdk();
    AdsSdk(const AdsSdk&) = delete;
    AdsSdk& operator=(const AdsSdk&) = delete;

    /// Starts the SDK under the app's id at the ad network. Requests work without it.
    virtual void Initialize(const std::string& appId) { appId_ = appId; }
    const std::string& appId() const { return appId_; }

    /// A new banner at `position`; it shows itself once loaded (until hidden).
    std::shared_ptr<AdUnit> CreateBanner(std::string unitId, AdSize size, AdPosition position);
    std::shared_ptr<AdUnit> CreateInterstitial(std::string unitId);
    /// The one rewarded-video object, the same for the SDK's whole life.
    AdUnit& RewardBasedVideo();

    /// Delivers finished loads and advances open ads; call once per frame.
    virtual void Poll() = 0;

    // --- the player's actions; each returns "" or why there was nothing to act on -----------------
    /// Closes the open full-screen ad.
    virtual std::string Close();
    /// Clicks through the open full-screen ad, or else the banner on screen.
    virtual std::string Click();
    /// Watches the open rewarded video to its end: the reward is earned.
    virtual std::string Reward();
    /// Fails the loads in progress (of one format, or all); when none is loading, the next load
    /// of that format (or any) fails instead.
    virtual std::string FailLoading(std::optional<AdFormat> format);

    /// The open full-screen ad, or null.
    AdUnit* OpenFullScreen() const;
    /// The banner on screen, or null.
    AdUnit* VisibleBanner() const;
    /// Every live ad object, oldest first (the rewarded video included).
    std::vector<std::shared_ptr<AdUnit>> Units() const;

  protected:
    friend class AdUnit;
    /// A load was asked for; the SDK ends it later with RaiseLoaded or RaiseFailedToLoad.
    virtual void OnLoad(AdUnit& unit) = 0;
    /// A loaded full-screen ad was asked to show, or a banner to show again.
    virtual void OnShow(AdUnit& unit) = 0;
    virtual void OnHide(AdUnit& unit) {}
    /// The object is being destroyed (explicitly or by its last reference going).
    virtual void OnDestroy(AdUnit& unit) {}

    /// Loads of `unit` (or any) that a FailLoading call armed; consumed by the check.
    bool TakeArmedFailure(AdFormat format);
    /// The ad the player acts on: the open full-screen ad, else the visible banner.
    AdUnit* ActionTarget() const;
    /// Cuts every object off from this SDK; implementations call it first in their destructor, so
    /// no object calls back into a half-destroyed SDK.
    void DetachUnits();

  private:
    void Forget(AdUnit& unit);
    bool detached_ = false;
    std::string appId_;
    std::vector<std::weak_ptr<AdUnit>> units_;
    std::shared_ptr<AdUnit> rewardedVideo_;
    std::vector<std::optional<AdFormat>> armedFailures_;
};

}  // namespace sky
