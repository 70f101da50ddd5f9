#pragma once
// The makers' own ads, drawn by the game (HouseAdsScreen): a banner strip at the bottom, a full-screen
// interstitial with a close button, and a rewarded video with a countdown to its reward. A load
// downloads the next creative's picture through WebRequest (so "asset:" pictures shipped with the game
// work offline); a click-through hands the creative's store page to the system (the engine's SystemOs).
//
// An open ad always ends: its close button is there from the first frame, and an ad still open after
// Options::maxOpenSeconds of real time closes itself, raising `closed` as a press of close would.
// Destroying an open ad, or the SDK, closes it too. While a full-screen ad is open the game's clock
// stands still (as when a phone's ad covers the app) and runs on at the close.

#include <memory>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/WebRequest.h"
#include "platform/services/AdsSdk.h"

namespace sky {

class Engine;
class HouseAdsScreen;

class HouseAdsSdk : public AdsSdk {
  public:
    /// One creative: the advertised game's title, its picture (a URL WebRequest accepts) and the
    /// page a click-through opens.
    struct HouseAd {
        std::string title;
        std::string image;
        std::string url;
    };
    struct Options {
        std::vector<HouseAd> creatives;  ///< used in turn, one per load; none: every load fails
        float videoSeconds = 5;          ///< real seconds a video plays before its reward, > 0
        float maxOpenSeconds = 30;       ///< real seconds after which an open ad closes itself, > 0
        bool pauseGameWhileOpen = true;  ///< the time scale is 0 while a full-screen ad is open
        int sortingOrder = 10000;        ///< the ads' canvas, above the game's
        WebLimits limits;                ///< for the creatives' pictures
    };

    /// Draws under `parent` (an object that survives scene loads; the screen lives and dies with it).
    HouseAdsSdk(Engine& engine, GameObject& parent, Options options);
    ~HouseAdsSdk() override;

    void Poll() override;
    std::string Close() override;
    std::string Click() override;
    std::string Reward() override;

    /// The screen the ads are drawn on (null once its object is gone).
    HouseAdsScreen* screen() const;

  protected:
    void OnLoad(AdUnit& unit) override;
    void OnShow(AdUnit& unit) override;
    void OnHide(AdUnit& unit) override;
    void OnDestroy(AdUnit& unit) override;

  private:
    struct Creative;
    struct Link;
    struct Pending {
        std::weak_ptr<AdUnit> unit;
        std::uint64_t serial;
        std::size_t creative;
        std::shared_ptr<WebRequest> request;
    };
    void Finish(const Pending& pending);
    void Open(AdUnit& unit);
    void CloseOpen();
    void ClickBanner();
    void ClickOpen();
    void EarnReward();
    void Refresh();
    static const Creative* CreativeOf(const AdUnit& unit);

    Engine& engine_;
    Options options_;
    ObjectHandle screenObject_;
    std::shared_ptr<Link> link_;
    std::vector<Pending> pending_;
    std::size_t nextCreative_ = 0;
    std::weak_ptr<AdUnit> open_;
    float openSeconds_ = 0;
    bool rewardEarned_ = false;
    bool clockHeld_ = false;
    float heldTimeScale_ = 1;
};

}  // namespace sky
