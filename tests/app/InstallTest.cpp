// `cmake --install` into a fresh prefix: the installed game runs from any folder on the assets
// installed with it, and the desktop entry and icons stand where desktops look for them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fixtures/HeadlessSession.h"

namespace sky {
namespace {
namespace fs = std::filesystem;

TEST(Install, TheInstalledGameRunsAnywhereOnItsOwnAssets) {
    testing::TempDir prefix, data;
    testing::CommandResult install = testing::RunCommand("cmake --install '" + std::string(SKY_BUILD_DIR) +
                                                         "' --prefix '" + prefix.path().string() + "' 2>&1");
    ASSERT_EQ(install.status, 0) << install.out;
    const fs::path p = prefix.path();
    for (const char* file :
         {"bin/skyraid", "share/skyraid/assets/scenes/MainScene.json", "share/applications/skyraid.desktop",
          "share/icons/hicolor/scalable/apps/skyraid.svg", "share/icons/hicolor/48x48/apps/skyraid.png",
          "share/icons/hicolor/256x256/apps/skyraid.png"}) {
        EXPECT_TRUE(fs::exists(p / file)) << file;
    }
    const std::string game = (p / "bin/skyraid").string();
    testing::CommandResult version = testing::RunCommand("cd / && '" + game + "' --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("skyraid ") + SKY_VERSION + "\n");

    const std::string session = "cd / && printf 'frames 120\\ndump\\n' | '" + game +
                                "' --headless --data-dir '" + data.path().string() + "' --script - 2>&1";
    testing::CommandResult run = testing::RunCommand(session);
    ASSERT_EQ(run.status, 0) << run.out;
    std::vector<nlohmann::json> snapshots = testing::SnapshotLines(run.out);
    ASSERT_EQ(snapshots.size(), 1u) << run.out;
    EXPECT_EQ(snapshots[0]["scene"], "MainScene");

    // It was the installed copy that was read: spoilt, it stops the game.
    std::ofstream(p / "share/skyraid/assets/settings/app.json") << "{ \"packageId\": \"not a package\" }";
    testing::CommandResult spoilt = testing::RunCommand(session);
    EXPECT_EQ(spoilt.status, 1) << spoilt.out;
    EXPECT_NE(spoilt.out.find("packageId"), std::string::npos) << spoilt.out;
}

}  // namespace
}  // namespace sky
