// Enemies: level-scaled hit points, the drop table, formation slots and the dive, rewards for a kill and
// none for leaving, path fliers circling while a boss lives, and the game's own templates.

#include <gtest/gtest.h>

#include "enemies/EnemyFixture.h"
#include "platform/TweenManager.h"
#include "platform/emitter/ShotController.h"
#include "playfield/Item.h"

namespace sky {
namespace {

class EnemyTest : public testing::EnemyFixture {
  protected:
    int Pooled(const char* tag) const {
        int n = 0;
        for (const auto& c : objectPool->children())
            n += c->activeInHierarchy() && (!tag || c->tag() == Tag(tag));
        return n;
    }
    /// A template released by the right spawner as a wave would release it, along `points`.
    EnemyController& Release(const std::string& name, std::vector<Vector3> points = {}, float speed = 2) {
        gen_right->listPath = std::move(points);
        gen_right->speedMove = speed;
        GameObject& o = Spawn(name, gen_right->transform().position(), &gen_right->gameObject());
        return *o.GetComponent<EnemyController>();
    }
};

TEST_F(EnemyTest, HitPointsGrowByAThirdEveryTenLevels) {
    for (auto [level, hp] : {std::pair{0, 30.0f}, {9, 30.0f}, {10, 40.0f}, {25, 50.0f}}) {
        MakeSpawner(level);
        EXPECT_FLOAT_EQ(MakeEnemy({0, 0, 0}, 30)._Hp, hp) << "level " << level;
    }
}

TEST_F(EnemyTest, TheDropTableGivesEachOfItsEightItemsOnePercent) {
    std::vector<int> drops;
    for (int draw = 0; draw < 100; ++draw) {
        if (int i = EnemyController::DropFor(draw); i >= 0) drops.push_back(draw * 10 + i);
    }
    EXPECT_EQ(drops, (std::vector<int>{0, 91, 152, 263, 344, 405, 486, 587}));
}

TEST_F(EnemyTest, FormationSlotsAndTheDive) {
    // Eight per spawner: a 4 x 4 grid, columns 0.5 in from the edges, rows from 1 below the top down.
    for (int index = 0; index < 16; ++index) {
        const Vector3 slot = EnemyController::SlotPosition(index, 4, kW, kH, 1);
        EXPECT_FLOAT_EQ(slot.x, 0.5f - kW / 2 + (index % 4) * (kW - 1) / 3) << index;
        EXPECT_FLOAT_EQ(slot.y, kH / 2 - (index / 4 + 1)) << index;
    }
    const auto dive = EnemyController::DivePoints({0, 3.5f, 0}, 10);
    const std::vector<Vector3> expected = {{0, 3.5f, 0},   {-1, 1.5f, 0}, {0, -0.5f, 0},
                                           {-1, -2.5f, 0}, {0, -4.5f, 0}, {-1, -6.5f, 0}};
    EXPECT_EQ(dive, expected);
}

TEST_F(EnemyTest, ASmallFormationFormsUpOnScreenAndDivesOut) {
    // Four per spawner: eight slots in two rows, all on screen.
    const EnemyInfo wave{0, 4, true, 0.2f, 2, 2, 1};
    MakeSpawners({wave}, {wave}, {"enemies/fighter_a", "enemies/fighter_b"});
    SwitchOn();
    Seconds(1.5f + 0.8f + 2 + 1.2f);  // start, releases, path, flight to the slot
    std::vector<EnemyController*> enemies;
    spawners->GetComponentsInChildren(enemies);
    ASSERT_EQ(enemies.size(), 8u);
    for (EnemyController* e : enemies) {
        const Vector3 p = e->transform().position();
        EXPECT_EQ(e->posOfQueue, EnemyController::SlotPosition(e->index, 4, kW, kH, 1));
        EXPECT_TRUE(std::abs(p.x) <= kW / 2 - 0.5f + 1e-4f && p.y < kH / 2)
            << e->index << ": " << p.x << ", " << p.y;
    }
    Seconds(2.5f + 2.2f);  // wait in the slot, dive
    EXPECT_EQ(LiveEnemies(), 0);
    EXPECT_EQ(gen_right->level, 1);
}

TEST_F(EnemyTest, AKillRewardsButLeavingTheScreenDoesNot) {
    MakeHud();
    MakeSpawners({}, {});
    gen_right->gameObject().SetActive(true);
    gen_right->CancelInvoke();
    PlaneController& ship = MakeShip();
    ship.gameObject().SetActive(false);  // out of the way of the bullets
    EnemyController& dart = Release("enemies/dart");
    dart.HitEnemy(dart._Hp - 0.5f);
    EXPECT_TRUE(dart.gameObject().activeSelf());
    dart.HitEnemy(0.5f);  // exactly the rest kills
    EXPECT_FALSE(dart.gameObject().activeSelf());
    EXPECT_EQ(ship.coin, dart.point);
    EXPECT_EQ(Pooled("Item"), dart.countCoin);
    EXPECT_EQ(Pooled(nullptr) - Pooled("Item"), 1) << "one explosion";

    EnemyController& other = Release("enemies/dart", {}, 0.5f);
    Seconds(0.6f);
    EXPECT_FALSE(other.gameObject().activeSelf());
    EXPECT_NEAR(other.transform().position().y, -kH / 2 - 0.5f, 1e-4);
    EXPECT_EQ(ship.coin, dart.point);
    EXPECT_EQ(Pooled("Item"), dart.countCoin);
}

TEST_F(EnemyTest, APlayerBulletIsSpentOnTheEnemyForItsPower) {
    MakeSpawners({}, {});
    gen_right->gameObject().SetActive(true);
    gen_right->CancelInvoke();
    EnemyController& gunship = Release("enemies/gunship", {{0, 3, 0}}, 100);
    gunship.transform().SetPosition({0, 3, 0});
    const float before = gunship._Hp;
    Bullet& bullet = Shoot("bullets/player_l3", {0, 2.6f, 0});
    Frames(2);
    EXPECT_FALSE(bullet.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(gunship._Hp, before - 2);
}

TEST_F(EnemyTest, PathFliersCircleWhileABossLives) {
    MakeSpawners({}, {});
    gen_right->gameObject().SetActive(true);
    gen_right->CancelInvoke();
    const std::vector<Vector3> points = {{2, 3, 0}, {0, 1, 0}, {-2, 3, 0}};
    EnemyController& alone = Release("enemies/fighter_a", points, 1);
    Seconds(1.2f);
    EXPECT_FALSE(alone.gameObject().activeSelf()) << "without a boss it leaves at the end of its path";

    Spawn("bosses/midboss_a", {0, 6, 0}, &gen_right->gameObject());
    EnemyController& looping = Release("enemies/fighter_a", points, 1);
    Seconds(3.3f);
    EXPECT_TRUE(looping.gameObject().activeSelf());
    EXPECT_TRUE(engine().tweens().IsTweening(looping.transform()));
}

// Every template the game's spawners release comes out whole: it shoots if it has guns, a meteor's
// picture spins, and a boss's whole arsenal opens fire.
TEST_F(EnemyTest, TheGamesTemplatesComeOutShooting) {
    MakeSpawners({}, {});
    gen_right->gameObject().SetActive(true);
    gen_right->CancelInvoke();
    const auto& scene = engine().resources().Json("scenes/main/enemies.json");
    const auto& gen = scene["objects"][1]["children"][0]["components"][1];
    std::vector<std::string> names = gen["enemy"];
    for (const auto& n : gen["enemyFreestyle"]) names.push_back(n);
    for (const std::string& name : names) {
        GameObject& o = Spawn(name, {0, 2, 0}, &gen_right->gameObject());
        gen_right->listPath = {{1, 2, 0}, {-1, 2, 0}};
        gen_right->speedMove = 30;
        Frames(2);
        std::vector<ShotController*> guns;
        o.GetComponentsInChildren(guns);
        for (ShotController* g : guns) EXPECT_TRUE(g->shooting()) << name << " " << g->gameObject().name;
        if (auto* e = o.GetComponent<EnemyController>(); e && e->MeteorImg) {
            EXPECT_TRUE(engine().tweens().IsTweening(e->MeteorImg->transform())) << name;
        }
        engine().pool().Recycle(o);
    }
}

}  // namespace
}  // namespace sky
