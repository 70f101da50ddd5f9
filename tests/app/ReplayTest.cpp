// Recording a session with --record and playing it with --replay: the replay ends byte for byte in the
// snapshot the recording printed last, starting from the preferences the recording found, and files
// from other builds or damaged ones are refused with their line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "app/App.h"
#include "app/ScriptSession.h"
#include "fixtures/HeadlessSession.h"
#include "fixtures/PreparingRenderer.h"
#include "platform/Engine.h"

namespace sky {
namespace {
namespace fs = std::filesystem;
using testing::RunCommand;
using testing::TempDir;

std::string LastLine(const std::string& out) {
    std::string last;
    for (size_t start = 0, end = 0; start < out.size(); start = end + 1) {
        end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        if (out[start] == '{') last = out.substr(start, end - start);
    }
    return last;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Records `script` headless in `dir`; returns the standard output.
std::string Record(const TempDir& dir, const std::string& script, const fs::path& replay,
                   const std::string& extra = "") {
    std::ofstream(dir.path() / "record.script") << script;
    testing::CommandResult r =
        RunCommand(std::string(SKY_BINARY) + " --headless --data-dir '" + dir.path().string() +
                   "' --script '" + (dir.path() / "record.script").string() + "' --record '" +
                   replay.string() + "' " + extra + " 2>/dev/null");
    EXPECT_EQ(r.status, 0);
    return r.out;
}

testing::CommandResult Replay(const fs::path& replay) {
    return RunCommand(std::string(SKY_BINARY) + " --headless --replay '" + replay.string() + "' 2>&1");
}

TEST(Replay, ASessionPlaysBackToTheSnapshotItPrinted) {
    TempDir dir;
    fs::path replay = dir.path() / "session.replay";
    // Stored state from an earlier session, then every kind of input and the pause with its interstitial.
    ASSERT_EQ(
        testing::RunSession("pref Money int 900\npref Name string caf\xe9 au lait\n", dir.path()).status, 0);
    std::string printed = Record(dir, R"(frames 120
ui down
frames 2
ui press
frames 5
call PressedButtonBack
frames 5
call PressedButtonClassic
seconds 2.5
pointer down 270 200
pointer move 320.25 260.5
frames 20
pointer up
steer 0.6 0.8
frames 30
steer 0 0
pause
frames 2
ad close
frames 5
call OnResumeGame
seconds 3
dump
)",
                                 replay, "--seed 77");
    ASSERT_NE(LastLine(printed).find("\"Money\":900"), std::string::npos) << "the stored money was there";
    testing::CommandResult played = Replay(replay);
    ASSERT_EQ(played.status, 0) << played.out;
    EXPECT_EQ(LastLine(played.out), LastLine(printed));
}

// A window's renderer rasterizes as slowly as the machine makes it, and a replay has none: the loading
// screen waits for the pictures, so the replay must wait the frames the recording waited.
TEST(Replay, TheLoadingScreenWaitsForThePicturesAsLongAsInTheRecording) {
    TempDir dir;
    fs::path replay = dir.path() / "slow.replay";
    CommandLine c;
    c.headless = true;
    c.platform = "desktop";
    c.dataDir = dir.path().string();
    c.record = replay.string();
    int status = 0;
    std::unique_ptr<App> app = App::Open(c, SKY_BINARY, status);
    ASSERT_TRUE(app) << status;
    testing::PreparingRenderer pictures;
    app->engine().SetRenderer(&pictures);
    // Far more frames than a load of files takes; the last ones with half the pictures ready.
    for (int frame = 0; frame < 120; ++frame) {
        if (frame == 80) pictures.share = 0.5f;
        ASSERT_TRUE(app->Step());
    }
    std::string ended = ScriptSession::SnapshotLine(app->engine());
    ASSERT_NE(ended.find("\"scene\":\"Loading\""), std::string::npos) << ended;
    app->engine().SetRenderer(nullptr);
    app->Finish();
    app.reset();
    testing::CommandResult played = Replay(replay);
    ASSERT_EQ(played.status, 0) << played.out;
    EXPECT_EQ(LastLine(played.out), ended);
}

TEST(Replay, OtherBuildsAndDamagedFilesAreRefusedWithTheirLine) {
    TempDir dir;
    fs::path good = dir.path() / "good.replay";
    Record(dir, "frames 30\npointer down 100 100\nframes 2\npointer up\nframes 3\n", good);
    const std::string text = ReadFile(good);
    struct Case {
        std::string from, to, message;
    };
    const std::vector<Case> cases = {
        {"build " SKY_BUILD_VERSION, "build 0.0.1+rules0", "replay:2: recorded by skyraid 0.0.1+rules0"},
        {"skyraid-replay 1", "skyraid-replay 7", "replay:1: replay format 7"},
        {"skyraid-replay 1", "hello", "replay:1: this is not a skyraid replay"},
        {"seed 1", "seed minus-one", "replay:3: 'seed' needs a whole number"},
        {"begin\n", "", "unknown header line 'frames'"},
        {"pointer up", "pointer sideways", "'pointer' needs down, move or up"},
        {"frames 3", "frame -0.5", "'frame' needs a number of seconds"},
        {"frames 3", "prepared 1.5", "'prepared' needs the share of the pictures ready, from 0 to 1"},
    };
    for (const Case& c : cases) {
        std::string damaged =
            std::regex_replace(text, std::regex(std::regex_replace(c.from, std::regex(R"([.+])"), R"(\$&)")),
                               c.to, std::regex_constants::format_first_only);
        ASSERT_NE(damaged, text) << c.from;
        std::ofstream(dir.path() / "bad.replay") << damaged;
        testing::CommandResult r = Replay(dir.path() / "bad.replay");
        EXPECT_EQ(r.status, 2) << c.to;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.to << " got: " << r.out;
        EXPECT_EQ(r.out.find('{'), std::string::npos) << "no snapshot from a refused replay";
    }
    // A body fault names the line of the file, counting the header.
    std::ofstream(dir.path() / "bad.replay")
        << std::regex_replace(text, std::regex("pointer up"), "pointer sideways");
    testing::CommandResult r = Replay(dir.path() / "bad.replay");
    int line = 1;
    for (size_t at = text.find("pointer up"), i = 0; i < at; ++i) line += text[i] == '\n';
    EXPECT_NE(r.out.find("replay:" + std::to_string(line) + ":"), std::string::npos) << r.out;
    testing::CommandResult both =
        RunCommand(std::string(SKY_BINARY) + " --headless --replay '" + good.string() + "' --record '" +
                   (dir.path() / "again.replay").string() + "' 2>&1");
    EXPECT_EQ(both.status, 2) << "a replay is not recorded again";
    EXPECT_NE(both.out.find("--record"), std::string::npos) << both.out;
}

}  // namespace
}  // namespace sky
