// The ads service's rules on the scripted SDK: gates, counters, callbacks, the daily reset.
#include "flow/AnalyticsLog.h"
#include "platform/Preferences.h"
#include "platform/services/AdsSdk.h"
#include "services/ServiceFixture.h"

namespace sky::testing {
namespace {

class ApiTest : public ServiceFixture {
  protected:
    // Starts the service and lets the first loads (video, interstitial) finish.
    API& Ready(const std::function<void(API&)>& settings = {}) {
        API& api = StartApi(settings);
        Frames(1);
        return api;
    }
    int calls = 0;
    std::function<void()> Count() {
        // The callback captures the fixture and counts in a member, so it can still run frames
        // after the test line that passed it on.
        return [this] { ++calls; };
    }
};

TEST_F(ApiTest, InterstitialSpacingIsInclusiveAndStandsStillWhilePaused) {
    API& api = Ready();
    ASSERT_TRUE(api.interstitial && api.interstitial->IsLoaded());
    api.ShowInterstitial(Count());  // the first is allowed at once
    EXPECT_TRUE(api.interstitial->IsOpen());
    // The spacing is measured from the moment the ad was shown, not from its close.
    double shownAt = api.lastTimeShowInterstitial;
    Sdk(api).Close();
    Frames(1);
    EXPECT_EQ(calls, 1);
    Frames(1);  // the replacement loads
    engine().time().timeScale = 0;
    // 1800 frames at 60 a second would be 30 s, well past the 20 s spacing, if paused time
    // counted.
    Frames(60 * 30);  // paused: no game time passes
    engine().time().timeScale = 1;
    EXPECT_FALSE(api.CanShowFull());
    while (engine().time().time + 1.0 / 60 - shownAt < 20.0) Frames(1);
    // The loop stops when one more frame would reach shownAt + 20 s. This check is therefore one
    // frame short and the next lands on the limit, which shows that reaching the spacing is enough
    // and exceeding it is not needed.
    EXPECT_FALSE(api.CanShowFull());
    Frames(1);
    EXPECT_TRUE(api.CanShowFull()) << "exactly the spacing after the last one";
    api.ShowInterstitial(Count());
    EXPECT_TRUE(api.interstitial->IsOpen());
}

TEST_F(ApiTest, CapsOfZeroBlockTheirFormatFromTheStart) {
    struct Case {
        int banner, full, video;
    };
    // Each case sets one cap to zero and leaves the others at 3, so a missing load can be put down
    // to that format's own cap.
    for (Case c : {Case{0, 3, 3}, Case{3, 0, 3}, Case{3, 3, 0}}) {
        Restart();
        API& api = Ready([c](API& a) {
            // The banner has to be asked for at the start, or a load count of 0 would say nothing
            // about its cap.
            a.isStartBanner = true;
            a.apiAndroidInfo.maxClickBanner = c.banner;
            a.apiAndroidInfo.maxClickFull = c.full;
            a.apiAndroidInfo.maxClickVideo = c.video;
        });
        EXPECT_EQ(Sdk(api).LoadCount(AdFormat::Banner), c.banner ? 1 : 0);
        EXPECT_EQ(Sdk(api).LoadCount(AdFormat::Interstitial), c.full ? 1 : 0);
        EXPECT_EQ(Sdk(api).LoadCount(AdFormat::RewardedVideo), c.video ? 1 : 0);
        EXPECT_EQ(api.sdk().VisibleBanner() != nullptr, c.banner > 0);
    }
}

TEST_F(ApiTest, RemovedAdsShowNoBannerNorInterstitialButStillCallBack) {
    API& api = Ready([](API& a) { a.isStartBanner = true; });
    ASSERT_NE(api.sdk().VisibleBanner(), nullptr);
    // Removal is stored as a preference and also takes down the banner already on screen; later
    // requests are then refused.
    api.RemoveAds();
    EXPECT_EQ(engine().prefs().GetInt("RemoveAds"), 1);
    EXPECT_EQ(api.sdk().VisibleBanner(), nullptr);
    api.ShowBanner();
    EXPECT_EQ(api.sdk().VisibleBanner(), nullptr);
    api.ShowInterstitial(Count());
    EXPECT_FALSE(api.interstitial->IsOpen());
    EXPECT_EQ(calls, 0) << "never inside the request";
    Frames(1);
    EXPECT_EQ(calls, 1);
    // Further frames show that the queued callback was dropped after its one call.
    Frames(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(ApiTest, DailyResetComparesTheStoredDateText) {
    struct Case {
        const char* stored;
        bool reset;
    };
    // Kept in a local for the whole loop, because the second case holds a pointer into this
    // string.
    std::string today = API::TodayText();
    // Only equality with today's text keeps the counters at 2. A missing entry and another day's
    // text both set them to 0.
    for (Case c : {Case{nullptr, true}, Case{today.c_str(), false}, Case{"1/1/01", true}}) {
        Restart();
        engine().prefs().DeleteAll();
        if (c.stored) engine().prefs().SetString("ResetClickAds", c.stored);
        engine().prefs().SetInt("APIcountClickBanner", 2);
        engine().prefs().SetInt("APIcountClickInterstitial", 2);
        engine().prefs().SetInt("APIcountClickVideo", 2);
        // The counters and the date must be stored before this line, since the reset happens while
        // the service starts.
        API& api = StartApi();
        int expected = c.reset ? 0 : 2;
        EXPECT_EQ(api.countClickBanner(), expected) << (c.stored ? c.stored : "absent");
        EXPECT_EQ(api.countClickInterstitial(), expected);
        EXPECT_EQ(api.countClickVideo(), expected);
        // Today's text is stored in every case, so a later start on the same day keeps its counts.
        EXPECT_EQ(engine().prefs().GetString("ResetClickAds"), today);
    }
}

TEST_F(ApiTest, EveryInterstitialCallbackRunsOnceAFrameAfterTheClose) {
    API& api = Ready();
    int first = 0, second = 0;
    api.ShowInterstitial([&] { ++first; });
    ASSERT_TRUE(api.interstitial->IsOpen());
    // This request opens no second ad. Its callback joins the first one's and both wait for the
    // same close.
    api.ShowInterstitial([&] { ++second; });  // asked while the first one's ad is open
    Frames(3);
    EXPECT_EQ(first + second, 0) << "both wait for the open ad";
    Sdk(api).Close();
    EXPECT_EQ(first + second, 0) << "never from inside the SDK event";
    Frames(1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    Frames(3);
    EXPECT_EQ(first + second, 2);

    // No ad is open now and the spacing has not passed, so there is no close to wait for: both
    // callbacks simply come on the next frame.
    api.ShowInterstitial(Count());  // too soon for another ad
    api.ShowInterstitial(Count());
    EXPECT_FALSE(api.interstitial->IsOpen());
    Frames(1);
    EXPECT_EQ(calls, 2);
}

TEST_F(ApiTest, RewardedVideoOutcomes) {
    API& api = Ready();
    std::vector<bool> results;
    auto record = [&](bool r) { results.push_back(r); };

    api.ShowRewardedVideo(record);
    // The reward comes before the close, as in a video watched to its end. Both events together
    // must give one result, not a true followed by a false.
    Sdk(api).Reward();
    Sdk(api).Close();
    Frames(3);
    EXPECT_EQ(results, std::vector<bool>{true}) << "reward then close: once, true";

    Frames(1);  // the next video loads
    results.clear();
    api.ShowRewardedVideo(record);
    // Set before the close, because closing asks for the next video. Holding that load gives the
    // last part of the test its state with nothing available.
    Sdk(api).SetHoldLoads(true);  // the next video stays loading
    Sdk(api).Close();
    Frames(3);
    EXPECT_EQ(results, std::vector<bool>{false}) << "closed without the reward";

    results.clear();
    ASSERT_FALSE(api.IsRewardVideoAvailable());
    // Unlike an interstitial request, which is answered even when no ad opens, this one leaves its
    // callback uncalled, so callers must check availability first.
    api.ShowRewardedVideo(record);
    Frames(10);
    EXPECT_TRUE(results.empty()) << "nothing loaded: never called";
}

TEST_F(ApiTest, AFailedVideoLoadIsRetriedOnceUntilALoadSucceeds) {
    // StartApi is used instead of Ready because the first load must still be pending to be made to
    // fail.
    API& api = StartApi();
    ScriptedAdsSdk& sdk = Sdk(api);
    ASSERT_EQ(sdk.LoadCount(AdFormat::RewardedVideo), 1);
    sdk.FailLoading(AdFormat::RewardedVideo);
    EXPECT_EQ(sdk.LoadCount(AdFormat::RewardedVideo), 2) << "one immediate reload";
    sdk.FailLoading(AdFormat::RewardedVideo);
    // The count goes 1, 2, 2: the first failure uses up the single retry and the second asks for
    // nothing. It takes an explicit request to load again, and its success sets the retry counter
    // back to 0.
    EXPECT_EQ(sdk.LoadCount(AdFormat::RewardedVideo), 2) << "no second reload in a row";
    api.RequestRewardBasedVideo();
    Frames(2);
    EXPECT_TRUE(api.IsRewardVideoAvailable());
    EXPECT_EQ(api.currentRetryRewardedVideo, 0);
}

TEST_F(ApiTest, BannerClickThroughsCountOnlyAfterOpeningAndTheCapHidesTheBanner) {
    API& api = Ready([](API& a) {
        a.isStartBanner = true;
        a.apiAndroidInfo.maxClickBanner = 2;
    });
    ASSERT_NE(api.sdk().VisibleBanner(), nullptr);
    // Calls the handler directly, without the opening event that a real click sends first, so
    // nothing may be counted.
    api.BannerView_OnAdLeavingApplication();  // no opening seen
    EXPECT_EQ(api.countClickBanner(), 0);
    Sdk(api).Click();
    EXPECT_EQ(api.countClickBanner(), 1);
    EXPECT_NE(api.sdk().VisibleBanner(), nullptr);
    Sdk(api).Click();
    // With a cap of 2 the first click leaves the banner up and the second reaches the cap. The
    // banner goes during that click, with no frame in between.
    EXPECT_EQ(api.countClickBanner(), 2);
    EXPECT_EQ(api.sdk().VisibleBanner(), nullptr) << "the cap hides it at once";
    api.ShowBanner();
    EXPECT_EQ(api.sdk().VisibleBanner(), nullptr);
    auto events = Lines(data_.path() / "analytics.jsonl");
    // The leaving event without an opening adds no line here either.
    EXPECT_EQ(events.size(), 4u);  // open and click, twice
}

TEST_F(ApiTest, HidingABannerThatNeverLoadedLetsTheNextShowAskAgain) {
    API& api = Ready();
    // With loads held, ShowBanner creates the banner but it never becomes ready, which is the
    // state that HideBanner must be able to discard.
    Sdk(api).SetHoldLoads(true);
    api.ShowBanner();
    ASSERT_TRUE(api.bannerView);
    api.HideBanner();
    // Hiding drops the unfinished banner altogether. If it stayed, the next ShowBanner could take
    // it for a request still under way and ask for nothing.
    EXPECT_FALSE(api.bannerView);
    Sdk(api).SetHoldLoads(false);
    api.ShowBanner();
    Frames(2);
    EXPECT_NE(api.sdk().VisibleBanner(), nullptr);
}

TEST_F(ApiTest, ASecondServiceDestroysItselfAndTheFirstKeepsItsState) {
    API& first = Ready();
    // The open ad is the state to protect: the second service must not replace or close it while
    // it removes itself.
    first.ShowInterstitial(Count());
    GameObject& other = engine().CreateObject("API (2)");
    other.AddComponent<API>();
    Frames(2);
    EXPECT_EQ(API::Ins, &first);
    EXPECT_EQ(engine().Find("API (2)"), nullptr);
    EXPECT_TRUE(first.interstitial->IsOpen());
}

// One route for every event: the snapshot records each once; the service's own events reach both
// sinks, the game's start-up event the analytics service alone. Names stay unchanged.
TEST_F(ApiTest, EveryEventIsRecordedOnceAndReachesItsSinksUnchanged) {
    API& api = StartApi();
    // The event list is static and shared, so it is emptied after the start to make the exact
    // comparison below possible.
    AnalyticsLog::Clear();
    api.LogEvent("Click Moregame Full");
    AnalyticsLog::LogEvent("QZV");
    EXPECT_EQ(AnalyticsLog::Events(), (std::vector<std::string>{"Click Moregame Full", "QZV"}));
    auto events = Lines(data_.path() / "analytics.jsonl");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(events[0])["name"], "Click Moregame Full");
    EXPECT_EQ(nlohmann::json::parse(events[1])["name"], "QZV");
    auto custom = Lines(data_.path() / "engine_events.jsonl");
    ASSERT_EQ(custom.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(custom[0])["customEvent"], "Click Moregame Full");
}

TEST_F(ApiTest, LinksUseTheRunningAppsOwnPackage) {
    API& api =
        StartApi([](API& a) { a.appDetailsPrefix = "https://store.example.com/store/apps/details?id="; });
    api.RateApp();
    api.ShareApp();  // no Android bridge on this build: logged, nothing opened
    // The list holds one entry: RateApp opens the market link with the package name, and ShareApp
    // adds nothing. The web prefix set above does not appear in it.
    EXPECT_EQ(SystemOs::OpenedUrls(), std::vector<std::string>{"market://details?id=com.example.skyraid"});
    EXPECT_TRUE(Logged("ShareApp"));
}

}  // namespace
}  // namespace sky::testing
