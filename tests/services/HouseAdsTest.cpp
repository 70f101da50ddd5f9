// The house ads: drawn by the game, always closable, and their clicks leave through the system's opener.
#include "fixtures/LoopbackHttpServer.h"
#include "platform/services/HouseAdsScreen.h"
#include "platform/services/HouseAdsSdk.h"
#include "platform/ui/Button.h"
#include "services/ServiceFixture.h"

namespace sky::testing {
namespace {

class HouseAdsTest : public ServiceFixture {
  protected:
    test::LoopbackHttpServer server;
    // Borrowed: the service owns the SDK once UseSdk has taken it, so this pointer is good only
    // while that service keeps it.
    HouseAdsSdk* house = nullptr;

    API& StartHouse(float maxOpenSeconds = 30, float videoSeconds = 5) {
        server.Route("/ad.png", test::HttpRoute::Body(FixtureFile("images/rgb.png"), "image/png"));
        API& api = StartApi([&](API& a) {
            HouseAdsSdk::Options options;
            options.creatives = {{"Star Courier", server.Url("/ad.png"),
                                  "https://store.example.com/store/apps/details?id=com.example.starcourier"}};
            options.maxOpenSeconds = maxOpenSeconds;
            options.videoSeconds = videoSeconds;
            auto sdk = std::make_unique<HouseAdsSdk>(engine(), a.gameObject(), options);
            // The raw pointer is taken before the move below, which leaves `sdk` empty.
            house = sdk.get();
            a.UseSdk(std::move(sdk));
        });
        // The picture comes over HTTP from the local server, so the number of frames a load needs
        // is not fixed. Waiting for both formats lets the tests show either one at once.
        FramesUntil(
            [&] { return api.interstitial && api.interstitial->IsLoaded() && api.IsRewardVideoAvailable(); });
        return api;
    }
    // Paths are relative to the ad screen's own object. A failed ASSERT leaves only this helper,
    // so the calling test still runs on after it.
    void Press(const std::string& path) {
        GameObject* o = house->screen()->gameObject().Find(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->GetComponent<Button>()->Press()) << path;
    }
};

TEST_F(HouseAdsTest, InterstitialCoversTheGameUntilItsCloseButtonIsPressed) {
    API& api = StartHouse();
    int calls = 0;
    api.ShowInterstitial([&] { ++calls; });
    EXPECT_TRUE(house->screen()->panelShown());
    EXPECT_EQ(engine().time().timeScale, 0) << "the game stands still under the ad";
    Frames(30);
    EXPECT_EQ(calls, 0);
    Press("Panel/Close");
    EXPECT_FALSE(house->screen()->panelShown());
    // Closing restores the clock at once, while the callback waits for the next frame.
    EXPECT_EQ(engine().time().timeScale, 1);
    Frames(1);
    EXPECT_EQ(calls, 1);
}

// A second request under the open ad (Escape pressed again) must not cost the first its callback:
// both come after the close, so the pause that stops the clock comes after the ad let it go.
TEST_F(HouseAdsTest, ARequestUnderTheOpenAdIsAnsweredAfterItsClose) {
    API& api = StartHouse();
    int calls = 0;
    auto pause = [&] {
        ++calls;
        engine().time().timeScale = 0;
    };
    api.ShowInterstitial(pause);
    api.ShowInterstitial(pause);
    Frames(2);
    EXPECT_EQ(calls, 0);
    Press("Panel/Close");
    Frames(1);
    EXPECT_EQ(calls, 2);
    // The close sets the scale back to 1, so the 0 found here comes from the callbacks, which must
    // have run after it.
    EXPECT_EQ(engine().time().timeScale, 0);
}

TEST_F(HouseAdsTest, AnAdLeftOpenClosesItselfAndTheGameGoesOn) {
    API& api = StartHouse(/*maxOpenSeconds=*/1);
    int calls = 0;
    api.ShowInterstitial([&] { ++calls; });
    // 59 frames are 59/60 s, just under the limit of 1 s. The three that follow pass it and leave
    // room for the callback's frame. The limit has to run on unscaled time, because the ad holds
    // the time scale at 0.
    Frames(59);
    EXPECT_EQ(calls, 0);
    Frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(house->screen()->panelShown());
    EXPECT_TRUE(Logged("closing it"));
}

TEST_F(HouseAdsTest, VideoCountsDownToItsRewardAndBlocksASecondFullScreenAd) {
    API& api = StartHouse(30, /*videoSeconds=*/0.5f);
    std::vector<bool> results;
    int fullCalls = 0;
    api.ShowRewardedVideo([&](bool r) { results.push_back(r); });
    ASSERT_TRUE(api.rewardBasedVideo->IsOpen());
    EXPECT_NE(house->screen()->countdown().find("Reward in"), std::string::npos);
    api.ShowInterstitial([&] { ++fullCalls; });  // the screen is taken: no interstitial, a call back
    Frames(1);
    EXPECT_EQ(fullCalls, 1);
    // With the frame above this makes 36 frames, or 0.6 s, past the 0.5 s countdown. The result
    // arrives here with the ad still open, so the reward does not wait for the close.
    Frames(35);
    EXPECT_EQ(house->screen()->countdown(), "Reward earned!");
    EXPECT_EQ(results, std::vector<bool>{true});
    Press("Panel/Close");
    Frames(2);
    EXPECT_EQ(results, std::vector<bool>{true}) << "the close after the reward calls nothing more";
}

TEST_F(HouseAdsTest, ClickThroughOpensTheStorePageAndCountsOnce) {
    API& api = StartHouse();
    api.ShowInterstitial([] {});
    Press("Panel/Install");
    EXPECT_EQ(
        SystemOs::OpenedUrls(),
        std::vector<std::string>{"https://store.example.com/store/apps/details?id=com.example.starcourier"});
    // The click counts for the format that was showing; the banner pressed below has its own
    // counter.
    EXPECT_EQ(api.countClickInterstitial(), 1);
    EXPECT_FALSE(house->screen()->panelShown()) << "the player went to the store: the ad is done";

    api.ShowBanner();
    ASSERT_TRUE(FramesUntil([&] { return house->screen()->bannerShown(); }));
    Press("Banner");
    EXPECT_EQ(api.countClickBanner(), 1);
    EXPECT_EQ(SystemOs::OpenedUrls().size(), 2u);
}

TEST_F(HouseAdsTest, ACreativeThatFailsToDownloadFailsTheLoad) {
    API& api = StartHouse();
    // The route changes only now because StartHouse needs the real picture for its own loads.
    // Hiding and showing the banner then forces a new download, which gets a body that cannot be
    // decoded as an image.
    server.Route("/ad.png", test::HttpRoute::Body("<html>not a picture</html>", "text/html"));
    api.HideBanner();
    api.ShowBanner();
    ASSERT_TRUE(
        FramesUntil([&] { return api.bannerView && api.bannerView->state() == AdUnit::State::Idle; }));
    // The failed unit goes back to Idle instead of staying in loading, and nothing is drawn in its
    // place.
    EXPECT_FALSE(api.bannerLoaded);
    EXPECT_FALSE(house->screen()->bannerShown());
}

}  // namespace
}  // namespace sky::testing
