#include <gtest/gtest.h>

#include "fixtures/HeadlessSession.h"

namespace sky {
namespace {

using testing::RunSession;
using testing::TempDir;

TEST(ScriptSession, LoadingHandsOverToTheMainSceneAndPrefsShowInTheSnapshot) {
    TempDir dir;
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
        {"seconds 1e40\n", "script:1: 'seconds' needs a number of seconds"},
        {"\n# fine\nwobble 3\n", "script:3: unknown command 'wobble'"},
        {"frames 1\ncall NoSuchOperation\n", "script:2: unknown operation 'NoSuchOperation'"},
        {"frames 1\nscreen 300 400\n", "script:2: 'screen' only works before the first frame"},
        {"pref Mode int one\n", "script:1: 'pref Mode int' needs a 32-bit whole number"},
        {"pref Mode double 1\n", "script:1: 'pref' type must be int, float or string"},
        {"pointer down 10\n", "script:1: 'pointer down' needs X Y in pixels"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        auto r = RunSession(c.script, dir.path());
        EXPECT_EQ(r.status, 2) << c.script;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << "got: " << r.err;
    }
}

TEST(ScriptSession, UnknownOptionPrintsUsageWithStatusTwo) {
    TempDir dir;
    auto r = RunSession("", dir.path(), "--no-such-option");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Usage"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace sky
