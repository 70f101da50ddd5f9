/*
 * Runs the game headless on short scripts and checks what comes back: the exit status, the
 * snapshots printed by `dump` and the messages on the error stream. Each run gets a TempDir of its
 * own as data folder, so preferences stored by one session cannot reach another. A faulty script
 * line or option ends with status 2, while a call on a hidden control only warns and the script
 * goes on.
 */
#include <gtest/gtest.h>

#include "fixtures/HeadlessSession.h"

namespace sky {
namespace {

using testing::RunSession;
using testing::TempDir;

TEST(ScriptSession, LoadingHandsOverToTheMainSceneAndPrefsShowInTheSnapshot) {
    TempDir dir;
    // The comment and the blank line run no frames, so the first dump stands at frame 120. Half a
    // second then adds ceil(0.5 x 60) = 30 frames, which gives frame 150 and a time of 150 / 60 =
    // 2.5 s.
    auto r = RunSession("# a comment\n\nframes 120\npref Coin int 5\ndump\nseconds 0.5\ndump\n", dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.snapshots.size(), 2u);
    EXPECT_EQ(r.snapshots[0]["scene"], "MainScene");
    EXPECT_EQ(r.snapshots[0]["frame"], 120);
    EXPECT_EQ(r.snapshots[0]["prefs"]["Coin"], 5);
    EXPECT_EQ(r.snapshots[1]["frame"], 150) << "seconds S runs ceil(S x 60) frames";
    EXPECT_NEAR(r.snapshots[1]["time"].get<double>(), 2.5, 1e-6);
}

TEST(ScriptSession, AStoredTextThatIsNotUtf8StillDumps) {
    TempDir dir;
    auto r = RunSession("pref Name string ab\xff\ndump\n", dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.snapshots.size(), 1u);
    EXPECT_EQ(r.snapshots[0]["prefs"]["Name"], "ab\xef\xbf\xbd") << "the bad byte shows as U+FFFD";
}

TEST(ScriptSession, SameSeedAndScriptGiveTheSameOutput) {
    const std::string script = "frames 200\ndump\nframes 100\ndump\n";
    // Two folders, because preferences kept from the first session would be found by a second one
    // in the same folder and could change its snapshots.
    TempDir a, b;
    auto first = RunSession(script, a.path(), "--seed 9");
    auto second = RunSession(script, b.path(), "--seed 9");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.snapshots, second.snapshots);
}

TEST(ScriptSession, BadLinesNameTheLineAndEndWithStatusTwo) {
    struct Case {
        std::string script, message;
    };
    const std::vector<Case> cases = {
        {"frames ten\n", "script:1: 'frames' needs a whole number"},
        {"\n# fine\nwobble 3\n", "script:3: unknown command 'wobble'"},
        {"frames 1\ncall NoSuchOperation\n", "script:2: unknown operation 'NoSuchOperation'"},
        {"frames 1\nscreen 300 400\n", "script:2: 'screen' only works before the first frame"},
        {"pref Mode int one\n", "script:1: 'pref Mode int' needs a 32-bit whole number"},
        {"pref Mode double 1\n", "script:1: 'pref' type must be int, float or string"},
        {"pointer down 10\n", "script:1: 'pointer down' needs X Y in pixels"},
        // Counts that would overflow, or run a session for longer than anyone waits, are refused at once.
        {"seconds 2e17\n", "script:1: 'seconds' takes at most"},
        {"frames 1\nframes 9223372036854775807\n", "script:2: 'frames' takes at most"},
        {"frames 99999999999999999999\n", "script:1: 'frames' needs a whole number"},
        {"frames 1\n" + std::string(5000, 'x') + "\n", "script:2: the line is longer than"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        auto r = RunSession(c.script, dir.path());
        EXPECT_EQ(r.status, 2) << c.script;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << "got: " << r.err;
    }
}

TEST(ScriptSession, BadOptionsAreUsageErrorsWithStatusTwo) {
    struct Case {
        std::string args, message;
    };
    // The seed is an unsigned 64-bit number: 18446744073709551616 is 2^64, one too many, and the
    // value just below it is accepted at the end of the test. Letters after the digits refuse the
    // whole value instead of being cut off.
    const std::vector<Case> cases = {
        {"--no-such-option", "Usage"},
        {"--seed -1", "--seed"},
        {"--seed 18446744073709551616", "--seed"},
        {"--seed 12abc", "--seed"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        auto r = RunSession("dump\n", dir.path(), c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_TRUE(r.snapshots.empty()) << c.args << ": the session must not run";
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << " got: " << r.err;
    }
    TempDir dir;
    auto largest = RunSession("dump\n", dir.path(), "--seed 18446744073709551615");
    EXPECT_EQ(largest.status, 0) << largest.err;
}

// Scripts that are not files of lines: refused with a message instead of an empty session or a read
// that never ends.
TEST(ScriptSession, UnreadableScriptsAreRefused) {
    struct Case {
        std::string script, message;
    };
    // /dev/zero yields zero bytes without end and no newline, so it is the limit on the line
    // length that stops the read.
    const std::vector<Case> cases = {
        {std::string(SKY_BUILD_DIR), "is a folder"},
        {"/dev/zero", "script:1: the line is longer than"},
        {std::string(SKY_BUILD_DIR) + "/no-such-script", "cannot read the script"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::string cmd = std::string(SKY_BINARY) + " --headless --data-dir '" + dir.path().string() +
                          "' --script '" + c.script + "' 2>&1";
        testing::CommandResult r = testing::RunCommand(cmd);
        EXPECT_NE(r.status, 0) << c.script;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.script << " got: " << r.out;
    }
}

TEST(ScriptSession, SnapshotOfTextThatIsNotUtf8PrintsWithReplacementCharacters) {
    TempDir dir;
    // 0xE9 opens a three-byte UTF-8 sequence that the space does not continue, so it becomes one
    // U+FFFD, the space survives, and 0xFF becomes a second one.
    auto r = RunSession("pref Name string caf\xe9 \xff\ndump\n", dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.snapshots.size(), 1u);
    EXPECT_EQ(r.snapshots[0]["prefs"]["Name"], "caf\xef\xbf\xbd \xef\xbf\xbd");
}

TEST(ScriptSession, CallingAHiddenControlWarnsWithTheLineAndGoesOn) {
    TempDir dir;
    // In the main menu the pause control exists but is hidden.
    auto r = RunSession("frames 120\ncall OnPauseGame\ndump\n", dir.path());
    // An unknown operation ends the session with status 2; a known one whose control is hidden
    // must leave the status at 0 and let the later `dump` run.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.snapshots.size(), 1u);
    EXPECT_NE(r.err.find("script:2: warning:"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("OnPauseGame"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace sky
