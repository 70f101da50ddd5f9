#pragma once
// The ads service: banner, interstitial and rewarded video through the ads SDK, under the remove-ads
// switch, the interstitial spacing (game time) and the daily click-through caps; the record of ad
// settings in use (the editor's, or one read from remote settings at start-up); the analytics entry
// point; and the rate, more-games and share links. One instance survives every scene load (`Ins`).
//
// The game's continuations after an interstitial or a rewarded video always run from this
// component's routines, one frame after the ad closed (or after the request, when none is shown),
// never from inside an SDK event.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flow/AdsLink.h"
#include "platform/Component.h"
#include "platform/WebRequest.h"
#include "platform/services/HouseAdsSdk.h"
#include "platform/services/RemoteConfig.h"
#include "services/ads/APIInfo.h"

namespace sky {

class AdsSdk;
class AdUnit;
class AnalyticsEventLog;
class EngineAnalytics;
class RemoteSettings;

class API : public Component, public AdsLink {
  public:
    static API* Ins;

    // --- settings (assets/settings: ads, remote, hosts) -------------------------------------------
    bool isStartBanner = false;
    bool isAutoLoadInterstitial = true;
    APIInfo apiAndroidInfo;
    APIInfo apiIOSInfo;  ///< kept for an iOS build; this build never reads it
    std::string KeyAndroid = "APIInfo_android";
    std::string KeyIOS = "APIInfo_ios";
    bool isUsingEngineRemoteConfig = false;
    bool isUsingCloudRemoteConfig = false;
    std::string URL_MORE_ANDROID;  ///< the makers' developer page at the store
    std::string URL_MORE_IOS;
    /// The store's app-details page prefix (host + "/store/apps/details?id=").
    std::string appDetailsPrefix;
    HouseAdsSdk::Options houseAds;
    std::string remoteConfigUrl, remoteSettingsUrl;
    WebLimits remoteLimits;

    // --- run-time state ---------------------------------------------------------------------------
    std::optional<APIInfo> apiInfoCurrent;  ///< none until the record is chosen at start-up
    std::shared_ptr<AdUnit> bannerView;
    std::shared_ptr<AdUnit> interstitial;
    AdUnit* rewardBasedVideo = nullptr;
    /// The callers' continuations, in the order asked, until the interstitial closes or none is shown.
    std::vector<std::function<void()>> OnInterstitialClosed;
    std::function<void(bool)> OnCompleteMethod;
    bool triggerCompleteMethod = false;
    double lastTimeShowInterstitial = 0;  ///< game time, seconds
    bool bannerLoaded = false;
    bool isOpeningBanner = false;
    bool isAdFullOpening = false;
    bool isOpeningVideo = false;
    int maxRetryCount = 1;
    int currentRetryRewardedVideo = 0;
    bool IsBannerShowing = false;

    /// Click-through counters, read from and written to the preference store on every use.
    int countClickBanner() const;
    void countClickBanner(int value);
    int countClickInterstitial() const;
    void countClickInterstitial(int value);
    int countClickVideo() const;
    void countClickVideo(int value);
    /// The remote-configuration service finished its dependency check (set by its continuation).
    bool IsCloudInitCompleted() const { return cloudInitCompleted_; }

    API();
    ~API() override;
    void Load(ContentReader& reader) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // --- ads --------------------------------------------------------------------------------------
    void ShowBanner() override;
    void HideBanner() override;
    void RequestBanner();
    void ShowInterstitial(std::function<void()> callback) override;
    void RequestInterstitial();
    void ShowRewardedVideo(std::function<void(bool)> callback);
    void RequestRewardBasedVideo();
    bool IsRewardVideoAvailable() const;
    void RemoveAds();
    bool CanShowAds() const;
    bool CanShowFull() const;
    bool CanRequestBanner() const;
    bool CanRequestInterstitial() const;
    bool CanRequestVideo() const;
    void CheckResetClick();
    void InitAds();
    void ShowMoregame() {}
    /// The screen is taller than wide.
    static bool IsPortrail(const Engine& engine);
    static bool IsAndroid();
    static bool IsIOS();
    /// Today's date as the daily reset compares it (the short date of the C library's locale).
    static std::string TodayText();

    // --- SDK event handlers -----------------------------------------------------------------------
    void BannerLoadSucces();
    void BannerLoadFailed(const std::string& reason);
    void BannerView_OnAdOpening();
    void BannerView_OnAdLeavingApplication();
    void BannerView_OnAdClosed();
    void Interstitial_OnAdOpening();
    void HandleInterstitialLeftApplication();
    void HandleInterstitialClosed();
    void RewardBasedVideo_OnAdLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& reason);
    void RewardBasedVideo_OnAdOpening();
    void RewardBasedVideo_OnAdLeavingApplication();
    void HandleRewardBasedVideoRewarded();
    void HandleRewardBasedVideoClosed();

    // --- remote settings, analytics, links --------------------------------------------------------
    std::string GetKey() const;
    void EngineRemoteConfigInit();
    void InitCloudServices();
    void InitDefault();
    void FetchData();
    void FetchComplete(const RemoteConfig::FetchTask& task);
    Routine DelayInitAPI();
    void InitAPI();
    void LogEvent(std::string_view name);
    void RateApp();
    void MoreGame();
    void ShareApp();

    /// The SDK in use: house ads in a window, the scripted SDK headless. Made in Awake.
    AdsSdk& sdk() const { return *sdk_; }
    RemoteConfig* remoteConfig() const { return remoteConfig_.get(); }
    EngineAnalytics* engineAnalytics() const { return engineAnalytics_.get(); }
    /// Replaces the SDK before the ads start (tests).
    void UseSdk(std::unique_ptr<AdsSdk> sdk);

  private:
    Routine CompleteMethodInterstitial();
    Routine CompleteMethodRewardedVideo(bool val);
    void Subscribe(AdUnit& video);
    void AddSnapshot();
    void RouteAnalytics();
    void UnrouteAnalytics();
    const APIInfo* info() const { return apiInfoCurrent ? &*apiInfoCurrent : nullptr; }

    std::unique_ptr<AdsSdk> sdk_;
    std::unique_ptr<AnalyticsEventLog> analytics_;
    std::unique_ptr<EngineAnalytics> engineAnalytics_;
    std::unique_ptr<RemoteSettings> remoteSettings_;
    bool cloudInitCompleted_ = false;
    std::unique_ptr<RemoteConfig> remoteConfig_;
};

}  // namespace sky
