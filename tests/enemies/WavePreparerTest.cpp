// Making the waves ahead of need, on the real main scene: everything the table releases is made while
// the menu shows, play then builds none of it, and a run's clean-up keeps what waits in the pool.

#include <gtest/gtest.h>

#include <vector>

#include "app/Autopilot.h"
#include "enemies/WavePreparer.h"
#include "fixtures/HeadlessSession.h"
#include "flow/UIManager.h"
#include "platform/Engine.h"
#include "platform/ObjectPool.h"
#include "platform/Resources.h"
#include "platform/SceneManager.h"
#include "platform/SystemOs.h"
#include "scenes/GameComponents.h"
#include "scenes/GameScenes.h"

namespace sky {
namespace {

class WavePreparerTest : public ::testing::Test {
  protected:
    WavePreparerTest() {
        engine.os().SetPlatform(Platform::Desktop);
        GameComponents::RegisterAll(engine);
        GameScenes::AddToBuild(engine);
        CommandLine command;
        command.headless = true;
        command.invulnerable = true;
        Autopilot::Install(engine, command);
        engine.scenes().Activate(0);
    }
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) engine.Frame(1.0f / 60);
    }
    std::vector<int> Counts(int (ObjectPool::*count)(const Template&) const) {
        std::vector<int> c;
        for (const WavePreparer::Need& n : preparer->plan()) c.push_back((engine.pool().*count)(*n.prefab));
        return c;
    }

    testing::TempDir data;
    Engine engine{Engine::Options{.seed = 3, .assetsDir = SKY_SOURCE_ASSETS, .dataDir = data.path()}};
    const WavePreparer* preparer = nullptr;
};

TEST_F(WavePreparerTest, TheWavesAreReadyBeforePlayAndPlayBuildsNone) {
    Run(4);
    ASSERT_TRUE(UIManager::Instance);
    preparer = engine.FindObjectOfType<WavePreparer>();
    ASSERT_TRUE(preparer);
    std::vector<int> needs;
    for (const WavePreparer::Need& n : preparer->plan()) needs.push_back(n.count);
    // Level 1 of both spawners: ten of the two fighters at random, each side.
    ASSERT_GE(needs.size(), 2u);
    EXPECT_EQ(preparer->plan()[0].prefab->name, "enemies/fighter_a");
    EXPECT_EQ(needs[0], 20);
    EXPECT_EQ(Counts(&ObjectPool::Count), needs) << "made on the menu";
    EXPECT_EQ(Counts(&ObjectPool::FreeCount), needs);

    UIManager::Instance->PressedButtonClassic();
    Run(8);
    EXPECT_EQ(Counts(&ObjectPool::Count), needs) << "the first level took made ones and built none";
    const std::vector<int> keptInPlay = Counts(&ObjectPool::FreeCount);
    EXPECT_NE(keptInPlay, needs) << "some are out";

    // The clean-up destroys what is out and leaves what waits; the rest is made again.
    UIManager::Instance->OnRestartGame();
    Run(0.1);
    const std::vector<int> keptAfter = Counts(&ObjectPool::FreeCount);
    for (std::size_t i = 0; i < needs.size(); ++i) EXPECT_GE(keptAfter[i], keptInPlay[i]) << i;
    Run(0.9);  // before the next level starts
    EXPECT_EQ(Counts(&ObjectPool::Count), needs);
}

}  // namespace
}  // namespace sky
