// Recorded sessions played back headless must end in the snapshot recorded with them. When the game's
// rules change on purpose, scripts/rerecord records them again and the diff of the .snapshot files
// shows what the change did.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fixtures/HeadlessSession.h"

namespace sky {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// The replays lie beside the fixtures folder. SKY_TEST_FIXTURES must not end in a slash, because
// parent_path would then remove only the slash.
fs::path ReplayFolder() {
    return fs::path(SKY_TEST_FIXTURES).parent_path() / "replays";
}

// Called while the tests are being registered, so each .replay file becomes a test without being
// listed here. Sorting is needed because a directory iterator promises no order.
std::vector<std::string> Sessions() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(ReplayFolder())) {
        if (entry.path().extension() == ".replay") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class RecordedSession : public ::testing::TestWithParam<std::string> {};

TEST_P(RecordedSession, ReplaysToItsSnapshot) {
    fs::path replay = ReplayFolder() / (GetParam() + ".replay");
    std::ifstream expectedFile(ReplayFolder() / (GetParam() + ".snapshot"));
    ASSERT_TRUE(expectedFile) << "no .snapshot beside " << replay << ": run scripts/rerecord";
    // Both sides are compared as parsed JSON, so spacing and the order of keys in the file do not
    // matter.
    json expected = json::parse(expectedFile);
    // The quotes keep a path with spaces in one piece, and stderr is dropped so that only standard
    // output is searched for snapshots.
    testing::CommandResult r = testing::RunCommand(std::string(SKY_BINARY) + " --headless --replay '" +
                                                   replay.string() + "' 2>/dev/null");
    ASSERT_EQ(r.status, 0)
        << "the replay was refused or failed: run scripts/rerecord after a change of version";
    std::vector<json> snapshots = testing::SnapshotLines(r.out);
    ASSERT_EQ(snapshots.size(), 1u) << r.out;
    if (snapshots[0] == expected) return;
    std::string changes;
    // The diff is a list of patch operations that turn the expected snapshot into the actual one.
    // At most 30 are printed, but the message still gives the full count.
    json patch = json::diff(expected, snapshots[0]);
    for (size_t i = 0; i < patch.size() && i < 30; ++i) changes += "  " + patch[i].dump() + "\n";
    ADD_FAILURE() << GetParam() << " ended elsewhere (" << patch.size() << " changes):\n"
                  << changes << "If the rules changed on purpose, run scripts/rerecord and review the diff.";
}

INSTANTIATE_TEST_SUITE_P(Replays, RecordedSession, ::testing::ValuesIn(Sessions()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // GoogleTest allows no dashes in test names, so a session called
                             // boss-run would appear as boss_run. File names that differ only in
                             // dash and underscore would clash.
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
}  // namespace sky
