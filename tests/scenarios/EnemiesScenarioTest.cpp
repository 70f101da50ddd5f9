// Whole Classic runs played by the built-in pilot on the real main scene: ten minutes of autoplay from
// level 1, and the last level played to the win screen with the test-only settings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "fixtures/HeadlessSession.h"

namespace sky {
namespace {

std::string Script(int seconds, int every) {
    std::string s;
    for (int t = 0; t < seconds; t += every) s += "frames " + std::to_string(every * 60) + "\ndump\n";
    return s + "quit\n";
}

int Level(const nlohmann::json& snap) {
    return snap["spawners"]["left"]["level"].get<int>() + 1;
}

TEST(EnemiesScenarioTest, TenMinutesOfAutoplayGetPastTheFirstBoss) {
    testing::TempDir data;
    const auto r = testing::RunSession(Script(600, 10), data.path(), "--autoplay --platform desktop");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.snapshots.size(), 60u);
    int best = 0;
    bool bossSeen = false;
    for (const auto& s : r.snapshots) {
        best = std::max(best, Level(s));
        bossSeen = bossSeen || s["boss"]["active"].get<bool>();
    }
    EXPECT_GT(best, 10) << "the pilot got past the first boss";
    EXPECT_TRUE(bossSeen);
    EXPECT_EQ(r.err.find("bad content"), std::string::npos) << r.err;
}

TEST(EnemiesScenarioTest, TheFinalBossFallsAndTheRunIsWon) {
    testing::TempDir data;
    const auto r = testing::RunSession(Script(600, 30), data.path(),
                                       "--autoplay --platform desktop --start-level 50 --invulnerable");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(r.snapshots.empty());
    // Half a minute in: the final boss fights alone, the left spawner has nothing this level.
    const auto& fight = r.snapshots.front();
    EXPECT_EQ(Level(fight), 50);
    EXPECT_TRUE(fight["boss"]["active"].get<bool>());
    EXPECT_EQ(fight["boss"]["tag"], "Boss");
    EXPECT_LT(fight["boss"]["hp"].get<float>(), fight["boss"]["_Hp"].get<float>());
    EXPECT_EQ(fight["counts"]["bosses"], 1);
    EXPECT_EQ(fight["spawners"]["left"]["count"], 0);
    EXPECT_EQ(fight["spawners"]["right"]["isQueue"], false);
    EXPECT_GT(fight["spawners"]["right"]["speedMove"].get<float>(), 0);

    const auto& end = r.snapshots.back();
    EXPECT_TRUE(end["panels"]["winPanel"].get<bool>());
    EXPECT_EQ(end["spawners"]["right"]["level"], 50);
    EXPECT_EQ(end["spawners"]["left"]["level"], 50);
    EXPECT_FALSE(end["boss"]["active"].get<bool>());
    EXPECT_TRUE(end["isEndGame"].get<bool>());
}

// A formation's enemies hold their slots under the HUD, every row of the grid, down to five rows.
TEST(EnemiesScenarioTest, FormationSlotsStayClearOfTheHud) {
    constexpr double kHudBottom = 3.6, kSpriteMargin = 0.25;
    for (int level : {22, 43}) {
        SCOPED_TRACE(level);
        testing::TempDir data;
        std::string script = "seconds 6\ncall PressedButtonClassic\n";
        for (int i = 0; i < 40; ++i) script += "frames 15\ndump\n";
        const auto r = testing::RunSession(
            script, data.path(), "--platform desktop --invulnerable --start-level " + std::to_string(level));
        ASSERT_EQ(r.status, 0) << r.err;
        int held = 0;
        for (const auto& s : r.snapshots) {
            for (const auto& shape : s["slotted"]) {
                ++held;
                EXPECT_LE(shape[1].get<double>() + shape[2].get<double>() + kSpriteMargin, kHudBottom)
                    << "frame " << s["frame"];
            }
        }
        EXPECT_GT(held, 0) << "the formation formed up";
    }
}

// Bosses in place keep their hit shapes under the HUD (its top bar and the health bars reach down to
// y = 3.6), and two bosses of one level never overlap.
TEST(EnemiesScenarioTest, BossesStayClearOfTheHudAndOfEachOther) {
    constexpr double kHudBottom = 3.6, kSpriteMargin = 0.25;
    for (int level : {10, 15, 20, 25, 30, 35, 40, 45, 50}) {
        SCOPED_TRACE(level);
        testing::TempDir data;
        std::string script = "seconds 6\ncall PressedButtonClassic\nseconds 6\n";  // banner and entry over
        for (int i = 0; i < 24; ++i) script += "frames 30\ndump\n";
        const auto r = testing::RunSession(
            script, data.path(), "--platform desktop --invulnerable --start-level " + std::to_string(level));
        ASSERT_EQ(r.status, 0) << r.err;
        for (const auto& s : r.snapshots) {
            const auto& bosses = s["bosses"];
            for (const auto& boss : bosses) {
                for (const auto& part : boss) {
                    const double x = part[0], y = part[1], reach = part[2];
                    if (std::abs(x) > 3) continue;  // off the screen's sides
                    EXPECT_LE(y + reach + kSpriteMargin, kHudBottom) << "frame " << s["frame"];
                }
            }
            if (bosses.size() < 2) continue;
            for (const auto& a : bosses[0]) {
                for (const auto& b : bosses[1]) {
                    const double dx = a[0].get<double>() - b[0].get<double>(),
                                 dy = a[1].get<double>() - b[1].get<double>();
                    EXPECT_GT(std::hypot(dx, dy), a[2].get<double>() + b[2].get<double>())
                        << "frame " << s["frame"];
                }
            }
        }
    }
}

}  // namespace
}  // namespace sky
