// Making the waves ahead of need, on the real main scene: everything the table releases is made while
// the menu shows (the enemies and the bullets of every shooter), play then builds none of it, and a run's
// clean-up keeps what waits in the pool.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/GenEnemy.h"
#include "enemies/WavePreparer.h"
#include "fixtures/GameSession.h"
#include "flow/UIManager.h"
#include "platform/Engine.h"
#include "platform/ObjectPool.h"
#include "platform/Resources.h"
#include "platform/SceneManager.h"
#include "platform/emitter/BulletPool.h"

namespace sky {
namespace {

CommandLine Shielded() {
    CommandLine command;
    command.headless = true;
    command.invulnerable = true;
    return command;
}

class WavePreparerTest : public ::testing::Test {
  protected:
    WavePreparerTest() { session.engine.scenes().Activate(0); }
    /// The menu's first seconds, by when everything is made; the plan's counts.
    std::vector<int> Prepared() {
        Run(4);
        preparer = engine.FindObjectOfType<WavePreparer>();
        std::vector<int> needs;
        if (preparer)
            for (const WavePreparer::Need& n : preparer->plan()) needs.push_back(n.count);
        return needs;
    }
    void Run(double seconds) { session.Run(seconds); }
    std::vector<int> Counts(int (ObjectPool::*count)(const Template&) const) {
        std::vector<int> c;
        for (const WavePreparer::Need& n : preparer->plan()) c.push_back((engine.pool().*count)(*n.prefab));
        return c;
    }

    testing::GameSession session{Shielded(), 3};
    Engine& engine = session.engine;
    const WavePreparer* preparer = nullptr;
};

TEST_F(WavePreparerTest, TheWavesAreReadyBeforePlayAndPlayBuildsNone) {
    const std::vector<int> needs = Prepared();
    ASSERT_TRUE(preparer);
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

TEST_F(WavePreparerTest, TheBulletsAndEffectsOfEveryWaveAreReadyBeforePlayAndPlayBuildsNone) {
    Prepared();
    ASSERT_TRUE(preparer);
    Run(4);  // the bullets and effects follow the enemies
    BulletPool& bullets = BulletPool::Of(engine);
    auto made = [&] {
        std::vector<int> c;
        for (const WavePreparer::Need& n : preparer->bullets()) c.push_back(bullets.count(*n.prefab));
        for (const auto* list : {&preparer->effects(), &preparer->rewards()}) {
            for (const WavePreparer::Need& n : *list) c.push_back(engine.pool().Count(*n.prefab));
        }
        return c;
    };
    std::vector<std::string> names;
    std::vector<int> needs;
    for (const auto* list : {&preparer->bullets(), &preparer->effects(), &preparer->rewards()}) {
        for (const WavePreparer::Need& n : *list) {
            names.push_back(n.prefab->name);
            needs.push_back(n.count);
        }
    }
    EXPECT_THAT(names, ::testing::IsSupersetOf({"bullets/player_l1", "bullets/enemy_round", "items/coin",
                                                "effects/explosion_enemy", "effects/hit_small",
                                                "items/upgrade", "items/coin_big"}))
        << "the ship's and the enemies' shots, the enemies' drops and hits, the bosses' rewards";
    // A template both dropped and a boss's reward is counted once, with both shares.
    const std::vector<int> before = made();
    for (std::size_t i = 0; i < needs.size(); ++i)
        EXPECT_GE(before[i], needs[i]) << names[i] << " made on the menu";

    UIManager::Instance->PressedButtonClassic();
    Run(20);
    EXPECT_GT(bullets.liveCount(), 0);
    EXPECT_EQ(made(), before) << "play took made ones and built none";
}

TEST_F(WavePreparerTest, TheFreestyleStreamBuildsNoneEither) {
    Prepared();
    std::vector<const Template*> stream;
    for (const GenEnemy* g : {UIManager::Instance->genEnemy_Left, UIManager::Instance->genEnemy_Right})
        stream.insert(stream.end(), g->enemyFreestyle.begin(), g->enemyFreestyle.end());
    ASSERT_FALSE(stream.empty());
    std::vector<int> before;
    for (const Template* t : stream) before.push_back(engine.pool().Count(*t));
    UIManager::Instance->PressedButtonFreestyle();
    Run(20);
    for (std::size_t i = 0; i < stream.size(); ++i) {
        EXPECT_GT(before[i], 0) << stream[i]->name << " is made on the menu";
        EXPECT_EQ(engine.pool().Count(*stream[i]), before[i]) << stream[i]->name;
    }
}

}  // namespace
}  // namespace sky
