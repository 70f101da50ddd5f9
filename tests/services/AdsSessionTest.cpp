// Whole headless sessions of the game with the scripted ads: the interstitials of pause and game over
// and the promotion icon of the main menu, filled from the demo feed shipped in assets.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "fixtures/HeadlessSession.h"

namespace sky::testing {
namespace {

// The three dumps are read back by index: the menu after 6 s, the frame after the pause request
// with the ad open, and the frame after the ad closed. Moving a dump in the script changes what
// each index means.
TEST(AdsSession, PauseScreenShowsOneFrameAfterTheInterstitialCloses) {
    TempDir data;
    SessionResult r = RunSession(
        "seconds 6\n"
        "dump\n"
        "call PressedButtonClassic\n"
        "frames 10\n"
        "call OnPauseGame\n"
        "frames 1\n"
        "dump\n"
        "ad close\n"
        "frames 1\n"
        "dump\n",
        data.path());
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.snapshots.size(), 3u) << r.err;
    const auto& menu = r.snapshots[0];
    EXPECT_EQ(menu["scene"], "MainScene");
    EXPECT_EQ(menu["promotion"]["icons"].size(), 4u);
    bool iconShown = false;
    // One matching widget is enough, as |= keeps an earlier hit. The name alone does not count:
    // the widget must also have a game filled in as a string.
    for (const auto& w : menu["promotion"]["widgets"])
        iconShown |= w["name"] == "MoregameIcon" && w["game"].is_string();
    EXPECT_TRUE(iconShown) << menu["promotion"].dump();

    const auto& open = r.snapshots[1];
    EXPECT_TRUE(open["ads"]["interstitialOpen"]);
    EXPECT_FALSE(open["panels"]["pausePanel"]) << "the game waits for the ad";
    const auto& after = r.snapshots[2];
    EXPECT_FALSE(after["ads"]["interstitialOpen"]);
    EXPECT_TRUE(after["panels"]["pausePanel"]) << "one frame after the close";
    EXPECT_EQ(after["timeScale"], 0);
    // Two plain strings in braces make a JSON array, so this compares order and number too: one
    // extra event anywhere in the session fails it.
    EXPECT_EQ(after["events"], (nlohmann::json{"QZV", "full_open"})) << "ad events reach the snapshot too";
}

TEST(AdsSession, DebugLinesGoToTheDebugLogAndTheTerminalOnlyWithVerbose) {
    for (bool verbose : {false, true}) {
        SCOPED_TRACE(verbose);
        TempDir data;
        SessionResult r = RunSession("seconds 3\n", data.path(),
                                     verbose ? "--platform desktop --verbose" : "--platform desktop");
        ASSERT_EQ(r.status, 0) << r.err;
        std::ifstream in(data.path() / "debug.log");
        // The empty braces are the end-of-stream iterator, so the whole file is read.
        std::string log{std::istreambuf_iterator<char>(in), {}};
        EXPECT_NE(log.find("video_loaded"), std::string::npos) << log;
        EXPECT_NE(log.find("no Android bridge"), std::string::npos) << log;
        // Comparing the search result with the flag checks both directions: the line must be on
        // stderr with --verbose and must be absent without it.
        EXPECT_EQ(r.err.find("video_loaded") != std::string::npos, verbose) << r.err;
        EXPECT_EQ(r.err.find("no Android bridge") != std::string::npos, verbose) << r.err;
    }
}

TEST(AdsSession, AdCommandsSayWhenThereIsNothingToActOn) {
    TempDir data;
    SessionResult r = RunSession("frames 2\nad close\n", data.path(), "--scene ads-test");
    // A command that finds nothing to act on ends the session with status 2, and so does the
    // unknown ad command below, so a script cannot go wrong unnoticed.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("no full-screen ad is open"), std::string::npos) << r.err;
    SessionResult bad = RunSession("ad dance\n", data.path(), "--scene ads-test");
    EXPECT_EQ(bad.status, 2);
}

TEST(AdsSession, TestScreenRoundTrip) {
    TempDir data;
    // The click and the reward come before the close because they act on the open video. The first
    // dump sees only the banner, the second the video's results.
    SessionResult r = RunSession(
        "frames 3\n"
        "call TestShowBanner\nframes 2\ndump\n"
        "call TestShowVideo\nad click\nad reward\nad close\nframes 2\ndump\n",
        data.path(), "--scene ads-test");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.snapshots.size(), 2u);
    EXPECT_TRUE(r.snapshots[0]["ads"]["bannerShowing"]);
    EXPECT_EQ(r.snapshots[1]["ads"]["countClickVideo"], 1);
    EXPECT_FALSE(r.snapshots[1]["ads"]["videoOpen"]);
    EXPECT_EQ(r.snapshots[1]["ads"]["apiInfoCurrent"]["timeInterstitial"], 20);
}

}  // namespace
}  // namespace sky::testing
