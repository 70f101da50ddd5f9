// The record in use at start-up: remote configuration over a real server on loopback, the engine's
// remote settings, and bad remote values.
#include "fixtures/LoopbackHttpServer.h"
#include "platform/services/KeyValueDocument.h"
#include "platform/services/RemoteConfig.h"
#include "services/ServiceFixture.h"

namespace sky::testing {
namespace {

// Checks which settings record the ads service starts with, and then RemoteConfig on its own. The
// fixture tests fill in an API's editor values, start it and read apiInfoCurrent; values that
// arrive later are kept in the data folder and serve after Restart, which reuses that folder. For
// the ads service, a remote document holds the record as a string of JSON inside JSON, hence the
// double escaping. The last two tests have no engine, so they have to call Poll themselves for any
// continuation to run.
class RemoteSettingsTest : public ServiceFixture {
  protected:
    test::LoopbackHttpServer server;

    // StartApi sets the interval to 20 before these settings run, so 30 wins. The two differ so
    // that a test can tell the editor's values from a default.
    API& StartCloud(const std::string& url) {
        return StartApi([&](API& a) {
            a.isUsingCloudRemoteConfig = true;
            a.remoteConfigUrl = url;
            a.apiAndroidInfo.ID_BANNER = "editor-banner";
            a.apiAndroidInfo.timeInterstitial = 30;
        });
    }
    // In this mode the one frame StartApi runs need not be enough to choose a record, so tests
    // wait here before they read the optional.
    bool Started(API& api) {
        return FramesUntil([&] { return api.apiInfoCurrent.has_value(); });
    }
};

TEST_F(RemoteSettingsTest, CloudFirstLaunchWithoutNetworkUsesTheEditorRecord) {
    // Nothing is expected to listen on this port, so the fetch fails without leaving the machine.
    API& api = StartCloud("http://127.0.0.1:1/config.json");
    ASSERT_TRUE(Started(api));
    EXPECT_EQ(api.apiInfoCurrent->ID_BANNER, "editor-banner");
    EXPECT_EQ(api.apiInfoCurrent->timeInterstitial, 30);
    EXPECT_NE(api.rewardBasedVideo, nullptr) << "the ads started";
    EXPECT_TRUE(Logged("APIInfo_android"));
}

TEST_F(RemoteSettingsTest, ValuesFetchedWithWindowsLineEndsServeTheNextStartUp) {
    // Two kinds of carriage return: raw ones between the fields, which are white space to JSON,
    // and an escaped one inside the banner id, which becomes part of the value.
    std::string record = "{\r\n  \"ID_BANNER\": \"remote\\r-banner\",\r\n  \"timeInterstitial\": 7\r\n}";
    server.Route("/config.json", test::HttpRoute::Body(nlohmann::json{{"APIInfo_android", record}}.dump(),
                                                       "application/json"));
    {
        API& api = StartCloud(server.Url("/config.json"));
        ASSERT_TRUE(Started(api));
        RemoteConfig* rc = api.remoteConfig();
        // The record can be chosen before the download lands. Without this wait the restart could
        // come before there is anything to keep.
        ASSERT_TRUE(FramesUntil([&] {
            return rc->GetValue("APIInfo_android").source == RemoteConfig::ConfigValue::Source::Remote;
        }));
    }
    Restart();
    API& next = StartCloud(server.Url("/missing.json"));  // the network is gone now: the kept values serve
    ASSERT_TRUE(Started(next));
    EXPECT_EQ(next.apiInfoCurrent->timeInterstitial, 7);
    // The value itself still has its carriage return; it is removed later, on the way to the
    // banner.
    EXPECT_EQ(next.apiInfoCurrent->ID_BANNER, "remote\r-banner");
    next.ShowBanner();
    ASSERT_TRUE(next.bannerView);
    EXPECT_EQ(next.bannerView->unitId(), "remote-banner")
        << "ad unit ids are cleaned on their way to the SDK";
}

TEST_F(RemoteSettingsTest, BadRemoteValuesFallBackAndTheAdsStillStart) {
    struct Case {
        const char* value;
        int timeInterstitial;
        const char* banner;
    };
    // A key that is absent or of the wrong type takes the record's own default, not the editor's
    // value: the banner is then empty, not "editor-banner". The editor record serves only when the
    // text as a whole is no use, which includes the last case, sound JSON that is an array and not
    // an object.
    for (Case c : {Case{"{\"timeInterstitial\": 5}", 5, ""},               // partial: the record's defaults
                   Case{"{\"timeInterstitial\": \"5\"}", 20, ""},          // wrong type: that key's default
                   Case{"{\"timeInterstitial\": 5", 30, "editor-banner"},  // not JSON: the editor record
                   Case{"[1, 2]", 30, "editor-banner"}}) {
        Restart();
        // Written before the service starts, because this mode reads the values kept by the last
        // refresh. The address below cannot supply any others.
        KeyValueDocument::WriteFile(data_.path() / "remote_settings.json", {{"APIInfo_android", c.value}});
        API& api = StartApi([](API& a) {
            a.isUsingEngineRemoteConfig = true;
            a.remoteSettingsUrl = "http://127.0.0.1:1/settings.json";
            a.apiAndroidInfo.ID_BANNER = "editor-banner";
            a.apiAndroidInfo.timeInterstitial = 30;
        });
        // No further wait is needed here: with the engine's settings the record is in place after
        // the first frame.
        ASSERT_TRUE(api.apiInfoCurrent) << c.value;
        EXPECT_EQ(api.apiInfoCurrent->timeInterstitial, c.timeInterstitial) << c.value;
        EXPECT_EQ(api.apiInfoCurrent->ID_BANNER, c.banner) << c.value;
        EXPECT_NE(api.rewardBasedVideo, nullptr);
    }
}

TEST_F(RemoteSettingsTest, BothSwitchesSetUseTheEngineSettingsAndNeverTheRemoteConfiguration) {
    server.Route("/settings.json",
                 test::HttpRoute::Body(R"({"APIInfo_android": "{\"timeInterstitial\": 9}"})"));
    // The kept file says 8 and the server 9, so the value in use shows which of them this start-up
    // read.
    KeyValueDocument::WriteFile(data_.path() / "remote_settings.json",
                                {{"APIInfo_android", "{\"timeInterstitial\": 8}"}});
    API& api = StartApi([&](API& a) {
        a.isUsingEngineRemoteConfig = true;
        a.isUsingCloudRemoteConfig = true;
        a.remoteSettingsUrl = server.Url("/settings.json");
        a.remoteConfigUrl = server.Url("/config.json");
    });
    EXPECT_EQ(api.apiInfoCurrent->timeInterstitial, 8) << "what the last refresh kept";
    // The kept file may still be missing or empty while it is being written, so the lines are
    // checked before the first one is read.
    ASSERT_TRUE(FramesUntil([&] {
        return server.Hits("/settings.json") == 1 && !Lines(data_.path() / "remote_settings.json").empty() &&
               Lines(data_.path() / "remote_settings.json")[0].find("9") != std::string::npos;
    }));
    // Checked after the refresh has finished, so a fetch of the other configuration would have had
    // time to show.
    EXPECT_EQ(api.remoteConfig(), nullptr);
    EXPECT_EQ(server.Hits("/config.json"), 0);
}

TEST_F(RemoteSettingsTest, ASlowServerHoldsUpNeitherTheFramesNorTheAdsStartInEitherMode) {
    const std::string document = nlohmann::json{{"APIInfo_android", "{\"timeInterstitial\": 4}"}}.dump();
    // The body goes out with 20 ms pauses, so it is still under way when the first frames have
    // run.
    server.Route("/slow.json", test::HttpRoute::Trickle(document, std::chrono::milliseconds(20)));
    {
        API& api = StartCloud(server.Url("/slow.json"));
        // Three frames at most: the ads start must not wait for the server.
        ASSERT_TRUE(FramesUntil([&] { return api.apiInfoCurrent.has_value(); }, 3));
        EXPECT_EQ(api.apiInfoCurrent->timeInterstitial, 30) << "this start-up reads the default";
        RemoteConfig* rc = api.remoteConfig();
        // Still pending, which shows that the record was chosen during the download and not after
        // it.
        EXPECT_EQ(rc->LastFetchStatus(), RemoteConfig::FetchStatus::Pending);
        int frames = 0;
        ASSERT_TRUE(FramesUntil([&] {
            ++frames;
            return rc->GetValue("APIInfo_android").source == RemoteConfig::ConfigValue::Source::Remote;
        }));
        EXPECT_GT(frames, 20) << "the download spread over many frames";
    }
    Restart();
    API& api = StartApi([&](API& a) {
        a.isUsingEngineRemoteConfig = true;
        a.remoteSettingsUrl = server.Url("/slow.json");
    });
    // 20 is what StartApi sets, as these settings leave it alone. The 4 fetched in the first half
    // does not appear, since the two modes do not share their kept values.
    EXPECT_EQ(api.apiInfoCurrent->timeInterstitial, 20) << "nothing kept yet: the editor record";
    int frames = 0;
    ASSERT_TRUE(FramesUntil([&] {
        ++frames;
        auto kept = Lines(data_.path() / "remote_settings.json");
        return !kept.empty() && kept[0].find("timeInterstitial") != std::string::npos;
    }));
    EXPECT_GT(frames, 20);
}

// Polls as the game's frame loop does; false when `done` does not hold within ten seconds of polls.
bool PollUntil(RemoteConfig& rc, const std::function<bool()>& done) {
    for (int i = 0; i < 5000 && !done(); ++i) {
        rc.Poll();
        // Asked again after the poll, so that a wait that has just ended does not sleep once more.
        if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

TEST(RemoteConfigService, FetchesActivatesAndServesFromCacheWhileYoung) {
    test::LoopbackHttpServer server;
    TempDir dir;
    server.Route("/c.json", test::HttpRoute::Body(R"({"k": "v1", "n": 3})"));
    RemoteConfig rc({server.Url("/c.json"), dir.path() / "rc.json", {}});
    rc.SetDefaults({{"k", "default"}});
    EXPECT_EQ(rc.GetValue("k").StringValue(), "default");
    int done = 0;
    // An age of zero accepts no cached copy and goes to the server. The counter stays 0 until the
    // continuation has run, then tells success (1) from failure (2), so a failed fetch ends the
    // wait too.
    rc.FetchAsync(std::chrono::seconds(0),
                  [&](const RemoteConfig::FetchTask& t) { done = t.succeeded ? 1 : 2; });
    ASSERT_TRUE(PollUntil(rc, [&] { return done != 0; }));
    ASSERT_EQ(done, 1);
    EXPECT_EQ(rc.GetValue("k").StringValue(), "default") << "not active before activation";
    // Fetched values are held apart until this call; up to here readers still get the default.
    EXPECT_TRUE(rc.ActivateFetched());
    EXPECT_EQ(rc.GetValue("k").StringValue(), "v1");
    EXPECT_EQ(rc.GetValue("n").StringValue(), "3");

    done = 0;
    // The copy fetched a moment ago is younger than an hour, so it answers this request, and the
    // server still counts one hit.
    rc.FetchAsync(std::chrono::seconds(3600),
                  [&](const RemoteConfig::FetchTask& t) { done = t.fromCache ? 1 : 2; });
    EXPECT_TRUE(PollUntil(rc, [&] { return done != 0; }));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(server.Hits("/c.json"), 1);

    // The age of zero below forces a download in spite of the young copy. The broken document is
    // refused as a whole, and the active "v1" stays.
    server.Route("/c.json", test::HttpRoute::Body("{\"k\": "));  // cut short
    done = 0;
    rc.FetchAsync(std::chrono::seconds(0),
                  [&](const RemoteConfig::FetchTask& t) { done = t.succeeded ? 1 : 2; });
    EXPECT_TRUE(PollUntil(rc, [&] { return done != 0; }));
    EXPECT_EQ(done, 2);
    EXPECT_EQ(rc.LastFetchStatus(), RemoteConfig::FetchStatus::Failure);
    EXPECT_EQ(rc.GetValue("k").StringValue(), "v1");
}

TEST(RemoteConfigService, ContinuationsRunFromThePollNeverInsideTheCall) {
    test::LoopbackHttpServer server;
    TempDir dir;
    server.Route("/c.json", test::HttpRoute::Trickle(R"({"k": "slow"})", std::chrono::milliseconds(40)));
    RemoteConfig rc({server.Url("/c.json"), dir.path() / "rc.json", {}});
    std::vector<std::string> calls;
    // Poll is called on this thread, so both continuations have to report the same id, even though
    // a download may run on another.
    const auto polling = std::this_thread::get_id();
    rc.CheckAndFixDependenciesAsync([&](RemoteConfig::DependencyStatus status) {
        calls.push_back(status == RemoteConfig::DependencyStatus::Available ? "check" : "check failed");
        EXPECT_EQ(std::this_thread::get_id(), polling);
        // Started from inside a continuation, so Poll has to cope with new work being added while
        // it is running the old.
        rc.FetchAsync(std::chrono::seconds(0), [&](const RemoteConfig::FetchTask& task) {
            calls.push_back(task.succeeded ? "fetched" : "fetch failed");
            EXPECT_EQ(std::this_thread::get_id(), polling);
        });
    });
    EXPECT_TRUE(calls.empty());
    // One poll runs the check and starts the fetch. The slow body cannot have arrived yet, so
    // "fetched" is not in the list at this point.
    rc.Poll();
    EXPECT_EQ(calls, std::vector<std::string>{"check"});
    int polls = 0;
    ASSERT_TRUE(PollUntil(rc, [&] {
        ++polls;
        return calls.size() == 2;
    }));
    EXPECT_EQ(calls[1], "fetched");
    EXPECT_GT(polls, 20) << "the download spread over many polls";
}

}  // namespace
}  // namespace sky::testing
