/*
 * Runs the ads through one instance that survives scene changes. Awake claims Ins and chooses an
 * SDK, Start chooses where the ad settings come from, and Update polls the SDK and the remote
 * services. SDK events come back through handlers set on each ad unit, which count clicks, load
 * further ads and answer callers. Click counts sit in the preferences, are cleared when the day
 * changes, and block new requests once a format's limit is reached. Callbacks of the Show calls
 * are answered from coroutines, one frame after the event.
 */
#include "services/ads/API.h"

#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>
#include <utility>

#include "flow/PrefKeys.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/SystemOs.h"
#include "platform/services/AdsSdk.h"
#include "platform/services/AnalyticsEventLog.h"
#include "platform/services/EngineAnalytics.h"
#include "platform/services/RemoteSettings.h"
#include "platform/services/ScriptedAdsSdk.h"
#include "services/ServiceSession.h"
#include "services/ads/MyAPIExtention.h"

namespace sky {

API* API::Ins = nullptr;

// Makes calls without arguments available by text name. The two Show calls that take a callback
// are not among them.
API::API() {
    Expose("ShowBanner", [this] { ShowBanner(); });
    Expose("HideBanner", [this] { HideBanner(); });
    Expose("RequestBanner", [this] { RequestBanner(); });
    Expose("RequestInterstitial", [this] { RequestInterstitial(); });
    Expose("RequestRewardBasedVideo", [this] { RequestRewardBasedVideo(); });
    Expose("RemoveAds", [this] { RemoveAds(); });
    Expose("ShowMoregame", [this] { ShowMoregame(); });
    Expose("RateApp", [this] { RateApp(); });
    Expose("MoreGame", [this] { MoreGame(); });
    Expose("ShareApp", [this] { ShareApp(); });
}

// Defined here because deleting through the unique_ptr members needs their complete types, which
// the headers above provide.
API::~API() = default;

// The click counts have no field of their own: each read and write goes to the preferences, so
// there is no cached copy to fall out of step.
int API::countClickBanner() const {
    return Read(engine().prefs(), PrefKeys::APIcountClickBanner);
}
void API::countClickBanner(int value) {
    Write(engine().prefs(), PrefKeys::APIcountClickBanner, value);
}
int API::countClickInterstitial() const {
    return Read(engine().prefs(), PrefKeys::APIcountClickInterstitial);
}
void API::countClickInterstitial(int value) {
    Write(engine().prefs(), PrefKeys::APIcountClickInterstitial, value);
}
int API::countClickVideo() const {
    return Read(engine().prefs(), PrefKeys::APIcountClickVideo);
}
void API::countClickVideo(int value) {
    Write(engine().prefs(), PrefKeys::APIcountClickVideo, value);
}

void API::Awake() {
    // The engine's frame loop already runs at 60 frames per second; there is no rate to set.
    if (!Ins) {
        // The first instance to wake wins and is kept across scenes, so a copy in a later scene
        // finds Ins taken.
        Ins = this;
        engine().DontDestroyOnLoad(gameObject());
    } else if (Ins != this) {
        engine().Destroy(gameObject());
        // Leaves before AdsLink, analytics or an SDK is touched, so the duplicate cannot displace
        // the running service.
        return;
    }
    AdsLink::Set(this);
    analytics_ = std::make_unique<AnalyticsEventLog>(engine().options().dataDir);
    engineAnalytics_ = std::make_unique<EngineAnalytics>(engine());
    RouteAnalytics();
    // An SDK handed to UseSdk before Awake is kept.
    if (!sdk_) {
        if (!ServiceSession::HouseAds(engine())) {
            sdk_ = std::make_unique<ScriptedAdsSdk>();
        } else {
            sdk_ = std::make_unique<HouseAdsSdk>(engine(), gameObject(), houseAds);
        }
    }
    AddSnapshot();
}

// Call it before the ads start: InitAds keeps a pointer to the video unit it gets from the SDK,
// and replacing the SDK later destroys the object that unit came from.
void API::UseSdk(std::unique_ptr<AdsSdk> sdk) {
    sdk_ = std::move(sdk);
}

void API::Start() {
    // A second service (from a later scene) is on its way out and starts nothing.
    if (Ins != this) return;
    // The order is a priority: with both flags set, the engine's remote configuration is used.
    // Only the last branch takes the local settings and starts the ads within this call.
    if (isUsingEngineRemoteConfig) {
        EngineRemoteConfigInit();
    } else if (isUsingCloudRemoteConfig) {
        InitCloudServices();
        StartCoroutine(DelayInitAPI());
    } else {
        apiInfoCurrent = apiAndroidInfo;
        InitAds();
    }
}

void API::Update() {
    if (Ins != this) return;
    if (sdk_) sdk_->Poll();
    // The remote services' downloads end here, never inside a blocking call.
    if (remoteSettings_) remoteSettings_->Poll();
    if (remoteConfig_) remoteConfig_->Poll();
}

void API::OnDestroy() {
    engine().RemoveSnapshotWriters(this);
    // A duplicate removes its own snapshot writers and stops here. Without this test its
    // destruction would clear Ins and cut off the service that is still running.
    if (Ins != this) return;
    Ins = nullptr;
    if (AdsLink::Ins() == this) AdsLink::Set(nullptr);
    UnrouteAnalytics();
}

// --- start-up -------------------------------------------------------------------------------------

void API::InitAds() {
    // Must precede the requests below, which look at the click counts; otherwise a limit reached
    // on an earlier day would still block them.
    CheckResetClick();
    // Set back by one full interval, so the first interstitial need not wait. At time 5 with an
    // interval of 30 this stores -25, and 5 - (-25) = 30 already satisfies CanShowFull.
    lastTimeShowInterstitial = engine().time().time - apiInfoCurrent->timeInterstitial;
    if (!apiInfoCurrent->ID_APP.empty()) sdk_->Initialize(apiInfoCurrent->ID_APP);
    rewardBasedVideo = &sdk_->RewardBasedVideo();
    // The handlers are in place before the first load, so a result that arrives during the request
    // is not lost.
    Subscribe(*rewardBasedVideo);
    RequestRewardBasedVideo();
    if (isStartBanner) ShowBanner();
    if (isAutoLoadInterstitial && apiInfoCurrent->CanShowFull) RequestInterstitial();
}

void API::Subscribe(AdUnit& video) {
    video.events.loaded = [this] { RewardBasedVideo_OnAdLoaded(); };
    video.events.failedToLoad = [this](const std::string& why) { HandleRewardBasedVideoFailedToLoad(why); };
    video.events.rewarded = [this] { HandleRewardBasedVideoRewarded(); };
    video.events.closed = [this] { HandleRewardBasedVideoClosed(); };
    video.events.leavingApplication = [this] { RewardBasedVideo_OnAdLeavingApplication(); };
    video.events.opening = [this] { RewardBasedVideo_OnAdOpening(); };
}

std::string API::TodayText() {
    return SystemOs::Today();
}

void API::CheckResetClick() {
    std::string last = Read(engine().prefs(), PrefKeys::ResetClickAds);
    // Tests only for a different day text, so a clock set back resets the counts as well. On the
    // same day the counts carry over from one start to the next.
    if (last == TodayText()) return;
    countClickBanner(0);
    countClickVideo(0);
    countClickInterstitial(0);
    Write(engine().prefs(), PrefKeys::ResetClickAds, TodayText());
}

// --- gates ----------------------------------------------------------------------------------------

bool API::CanShowAds() const {
    return Read(engine().prefs(), PrefKeys::RemoveAds) == 0;
}

bool API::CanShowFull() const {
    // Inclusive; a hair of tolerance for the sums of frame times.
    return info() && engine().time().time - lastTimeShowInterstitial >= info()->timeInterstitial - 1e-9;
}

// This and the two gates below refuse while no settings are present. The comparison is strict, so
// a limit of 0 turns the format off and the click that reaches the limit closes the gate.
bool API::CanRequestBanner() const {
    return info() && countClickBanner() < info()->maxClickBanner;
}
bool API::CanRequestInterstitial() const {
    return info() && countClickInterstitial() < info()->maxClickFull;
}
bool API::CanRequestVideo() const {
    return info() && countClickVideo() < info()->maxClickVideo;
}

bool API::IsPortrail(const Engine& engine) {
    return engine.screen().width < engine.screen().height;
}
bool API::IsAndroid() {
    return SystemOs::IsAndroid();
}
bool API::IsIOS() {
    return SystemOs::IsIos();
}

// --- banner ---------------------------------------------------------------------------------------

void API::ShowBanner() {
    if (!CanShowAds() || !CanRequestBanner()) return;
    bannerLoaded = false;
    if (bannerView) {
        bannerLoaded = true;
        bannerView->Show();
        IsBannerShowing = true;
    } else {
        RequestBanner();
    }
}

void API::RequestBanner() {
    if (!CanRequestBanner()) return;
    // The old view is destroyed through its own call before the assignment below releases it, so
    // at most one banner is held at a time.
    if (bannerView) bannerView->Destroy();
    AdSize size = apiInfoCurrent->bannerType == BannerType::Banner ? AdSize::Banner : AdSize::SmartBanner;
    bannerView =
        sdk_->CreateBanner(MyAPIExtention::CheckCorrect(apiInfoCurrent->ID_BANNER), size, AdPosition::Bottom);
    bannerView->events.loaded = [this] { BannerLoadSucces(); };
    bannerView->events.failedToLoad = [this](const std::string& why) { BannerLoadFailed(why); };
    bannerView->events.opening = [this] { BannerView_OnAdOpening(); };
    bannerView->events.leavingApplication = [this] { BannerView_OnAdLeavingApplication(); };
    bannerView->events.closed = [this] { BannerView_OnAdClosed(); };
    bannerView->LoadAd(AdRequest{});
}

void API::HideBanner() {
    if (!bannerView) return;
    IsBannerShowing = false;
    // A loaded banner is only hidden and its view kept, so the next ShowBanner brings it back
    // without a new request.
    if (bannerLoaded) {
        bannerView->Hide();
    } else {
        // Never became showable: drop it, so the next ShowBanner asks for a new one.
        bannerView->Destroy();
        bannerView.reset();
    }
}

void API::RemoveAds() {
    // The stored 1 makes CanShowAds false, which stops ShowBanner and ShowInterstitial. Rewarded
    // videos do not ask that gate and stay available.
    Write(engine().prefs(), PrefKeys::RemoveAds, 1);
    HideBanner();
}

// --- interstitial ---------------------------------------------------------------------------------

void API::RequestInterstitial() {
    if (!CanRequestInterstitial()) return;
    if (interstitial) {
        // A loaded ad that waits to be shown is kept. One that is not loaded, even if its load is
        // still running, is dropped and replaced.
        if (interstitial->IsLoaded()) return;
        interstitial->Destroy();
    }
    interstitial = sdk_->CreateInterstitial(MyAPIExtention::CheckCorrect(apiInfoCurrent->ID_FULL));
    interstitial->events.opening = [this] { Interstitial_OnAdOpening(); };
    interstitial->events.closed = [this] { HandleInterstitialClosed(); };
    interstitial->events.leavingApplication = [this] { HandleInterstitialLeftApplication(); };
    interstitial->LoadAd(AdRequest{});
}

// Each call is answered, whether or not an ad appears: the callback is queued first, then called
// after the close of a shown ad or, with none shown, in the next frame. The callback must hold a
// function, because it is called without a test.
void API::ShowInterstitial(std::function<void()> callback) {
    OnInterstitialClosed.push_back(std::move(callback));
    // An interstitial already open answers every request made under it when it closes.
    if (interstitial && interstitial->IsOpen()) return;
    if (CanShowAds() && info() && info()->CanShowFull && interstitial && interstitial->IsLoaded() &&
        CanShowFull()) {
        // The interval counts from the showing of the ad, not from its closing, so time spent in
        // the ad is part of the wait.
        lastTimeShowInterstitial = engine().time().time;
        interstitial->Show();
        if (interstitial->IsOpen()) return;  // the close handler calls back
        // The SDK would not show it (another ad covers the screen): call back as if none was shown.
    }
    StartCoroutine(CompleteMethodInterstitial());
}

Routine API::CompleteMethodInterstitial() {
    // The wait keeps callbacks from running inside ShowInterstitial or inside the SDK's close
    // event. If two of these routines are pending, the first answers the whole queue and the
    // second finds it empty.
    co_await NextFrame();
    // Taken before the calls, so a callback that asks for the next interstitial keeps its own.
    for (auto& callback : std::exchange(OnInterstitialClosed, {})) callback();
}

// --- rewarded video -------------------------------------------------------------------------------

void API::RequestRewardBasedVideo() {
    if (!CanRequestVideo()) return;
    if (!rewardBasedVideo || rewardBasedVideo->IsLoaded()) {
        Log::Debug("video has loaded");
        return;
    }
    rewardBasedVideo->LoadAd(AdRequest{}, MyAPIExtention::CheckCorrect(apiInfoCurrent->ID_REWARD));
}

void API::ShowRewardedVideo(std::function<void(bool)> callback) {
    // Holds one callback, not a queue as for interstitials: a new call replaces one that is still
    // unanswered.
    OnCompleteMethod = std::move(callback);
    // Means "no reward yet". The reward handler clears it, and the close handler reads it to tell
    // whether the viewer left without a reward.
    triggerCompleteMethod = true;
    // Answers come only from the reward and close handlers, so ask IsRewardVideoAvailable before
    // relying on the callback.
    if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) rewardBasedVideo->Show();
}

bool API::IsRewardVideoAvailable() const {
    return rewardBasedVideo && rewardBasedVideo->IsLoaded();
}

Routine API::CompleteMethodRewardedVideo(bool val) {
    co_await NextFrame();
    if (OnCompleteMethod) {
        // Moved out before the call, so a callback that starts another video can store its own
        // without losing it. The explicit nullptr is needed because a moved-from std::function has
        // an unspecified state.
        auto callback = std::move(OnCompleteMethod);
        OnCompleteMethod = nullptr;
        callback(val);
    }
}

// --- SDK event handlers ---------------------------------------------------------------------------

void API::BannerLoadSucces() {
    // HideBanner reads this flag to decide between hiding the view and dropping it.
    bannerLoaded = true;
}
void API::BannerLoadFailed(const std::string& reason) {
    bannerLoaded = false;
}

void API::BannerView_OnAdOpening() {
    isOpeningBanner = true;
    LogEvent("banner_open");
}

void API::BannerView_OnAdLeavingApplication() {
    // Leaving the app counts as a click only after the ad has opened; the interstitial and video
    // handlers keep the same rule with their own flags.
    if (!isOpeningBanner) return;
    LogEvent("banner_click");
    countClickBanner(countClickBanner() + 1);
    // Asked after the count was raised, so the click that reaches the limit hides the banner at
    // once: with a limit of 3, the third click.
    if (!CanRequestBanner()) HideBanner();
}

void API::BannerView_OnAdClosed() {
    isOpeningBanner = false;
}

void API::Interstitial_OnAdOpening() {
    isAdFullOpening = true;
    LogEvent("full_open");
}

void API::HandleInterstitialLeftApplication() {
    if (!isAdFullOpening) return;
    // Nothing is hidden here, unlike for the banner; a reached limit takes effect when
    // RequestInterstitial is next called.
    countClickInterstitial(countClickInterstitial() + 1);
    LogEvent("full_click");
}

void API::HandleInterstitialClosed() {
    isAdFullOpening = false;
    // The next ad is requested before the waiting callers are answered, since the routine started
    // below does not call them until the following frame.
    if (isAutoLoadInterstitial) RequestInterstitial();
    StartCoroutine(CompleteMethodInterstitial());
}

void API::RewardBasedVideo_OnAdLoaded() {
    currentRetryRewardedVideo = 0;
    Log::Debug("video_loaded");
}

void API::HandleRewardBasedVideoFailedToLoad(const std::string& reason) {
    // Limits the retries in a row; a successful load sets the count back to 0. With a maximum of
    // 3, a failed first load is followed by three more tries and then loading rests until another
    // request is made.
    if (currentRetryRewardedVideo >= maxRetryCount) return;
    ++currentRetryRewardedVideo;
    RequestRewardBasedVideo();
}

void API::RewardBasedVideo_OnAdOpening() {
    isOpeningVideo = true;
    LogEvent("video_open");
}

void API::RewardBasedVideo_OnAdLeavingApplication() {
    if (!isOpeningVideo) return;
    countClickVideo(countClickVideo() + 1);
    LogEvent("video_click");
}

void API::HandleRewardBasedVideoRewarded() {
    // Cleared here so that the close event following the reward does not start a second answer
    // with false.
    triggerCompleteMethod = false;
    isOpeningVideo = false;
    // The close handler makes this request again; if the new video has loaded by then, that second
    // request returns at once.
    RequestRewardBasedVideo();
    StartCoroutine(CompleteMethodRewardedVideo(true));
}

void API::HandleRewardBasedVideoClosed() {
    isOpeningVideo = false;
    RequestRewardBasedVideo();
    // Still set means the video closed with no reward reported, so the caller gets false.
    if (triggerCompleteMethod) StartCoroutine(CompleteMethodRewardedVideo(false));
}

}  // namespace sky
