/*
 * Tests the parts of the playfield around the fighters: the walls at the screen's borders, the
 * electric hazard, bullet data, timed effects, the scrolling background and the camera shake. Each
 * test builds just the objects it needs through the combat fixture and then advances the engine by
 * steps or frames. Expected values are worked out from speeds and times, with 0.02 s to a physics
 * step and 60 frames to a second.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/SpriteRenderer.h"
#include "playfield/BulletController.h"
#include "playfield/CombatFixture.h"
#include "playfield/CreateEdge.h"
#include "playfield/Electric.h"
#include "playfield/Scroll.h"

namespace sky {
namespace {

class PlayfieldTest : public testing::CombatFixture {
  protected:
    // The fixture does not put up walls by itself, so a test that expects releases at the border
    // calls this first. The component is returned for its screenSize, which holds half extents in
    // world units.
    CreateEdge& Walls() {
        auto& edge = engine().CreateObject("Walls").AddComponent<CreateEdge>();
        return edge;
    }
    // Steps until the bullet leaves play; returns its position at the last step it was live.
    Vector3 FlyUntilReleased(Bullet& b, int maxSteps = 500) {
        // The position is stored before each Step, so after the releasing step it still tells
        // where the bullet was just before. The step limit turns a bullet that never leaves into a
        // failed check instead of an endless loop.
        Vector3 last = b.transform().position();
        for (int i = 0; i < maxSteps && b.live(); ++i) {
            last = b.transform().position();
            Step();
        }
        EXPECT_FALSE(b.live());
        return last;
    }
};

TEST_F(PlayfieldTest, WallsReleaseBulletsAtTheTopEdgeAndOneUnitBeyondTheSides) {
    CreateEdge& edge = Walls();
    const float w = edge.screenSize.x, h = edge.screenSize.y;
    EXPECT_NEAR(h, 5.0f, 1e-4f);
    EXPECT_NEAR(w, 5.0f * 540 / 960, 1e-4f);
    const float halfLength = 0.21f;  // bullets/player_l1 is 0.42 long
    // One step covers 0.28 units, so the bullet's tip can be at most that far short of the wall
    // when last seen live. For the top edge at 5 it must lie between 4.72 and 5, which the pair of
    // checks below enforces.
    const float perStep = 14 * 0.02f;

    Bullet& up = Shoot("bullets/player_l1", {0, 3, 0}, 0, 14);
    Vector3 last = FlyUntilReleased(up);
    EXPECT_LT(last.y + halfLength, h) << "live while below the top edge";
    EXPECT_GE(last.y + halfLength + perStep, h - 1e-3f) << "released on reaching it";

    Bullet& side = Shoot("bullets/player_l1", {0, 0, 0}, -90, 14);  // along +x
    last = FlyUntilReleased(side);
    EXPECT_LT(last.x + halfLength, w + 1);
    EXPECT_GE(last.x + halfLength + perStep, w + 1 - 1e-3f) << "1 unit beyond the right edge";
    // The second shot is fired only after the first was released, so it can reuse the same object.
    // One free bullet at the end shows that no second copy was made.
    EXPECT_EQ(&side.gameObject(), &up.gameObject()) << "the first bullet was kept and came back";
    EXPECT_FALSE(side.gameObject().activeSelf());
    EXPECT_EQ(BulletPool::Of(engine()).freeCount(T("bullets/player_l1")), 1);
}

TEST_F(PlayfieldTest, WallsTakePickupsBackButLetEnemiesThrough) {
    Walls();
    MakeSpawner();
    EnemyController& enemy = MakeEnemy({0, 4, 0}, 100);
    GameObject& item = Spawn("items/repair", {2.5f, 0, 0}, objectPool);
    // Without gravity the item keeps to its sideways velocity and meets the right wall instead of
    // falling out at the bottom.
    item.GetComponent<Rigidbody2D>()->gravityScale = 0;
    item.GetComponent<Rigidbody2D>()->SetVelocity({3, 0});
    // Sixty steps carry the enemy from y = 4 to y = 7, well past the top edge at 5. In the same
    // 1.2 s the item would travel 3.6 units to x = 6.1 if no wall took it.
    for (int i = 0; i < 60; ++i) {
        enemy.transform().Translate({0, 0.05f, 0});  // up through the top wall
        Step();
    }
    EXPECT_TRUE(enemy.gameObject().activeInHierarchy()) << "enemies pass the walls";
    EXPECT_FALSE(item.activeSelf());
    EXPECT_FALSE(engine().pool().IsSpawned(item)) << "the pickup is back in the object pool";
}

TEST_F(PlayfieldTest, TheElectricHazardKillsAShieldedShipAndSwallowsPlayerBullets) {
    MakeSpawner();
    PlaneController& ship = MakeShip();
    ship.isShield = true;
    ship.SetShield();
    GameObject& hazard = engine().CreateObject("Electric");
    hazard.transform().localPosition = {0, 1, 0};
    hazard.AddComponent<CircleCollider2D>().radius = 0.5f;
    hazard.AddComponent<Electric>().explosionBulletPlayer = &T("effects/hit_electric");
    Frames(1);
    for (GameObject* set : ship.LvPlayers) set->SetActive(false);  // only the one bullet below

    Bullet& bullet = Shoot("bullets/player_l1", {0, 1.2f, 0});
    Bullet& enemyBullet = Shoot("bullets/enemy_round", {0.1f, 1, 0});
    Step();
    EXPECT_FALSE(bullet.live());
    // Only active children count, since switched-off copies may stay under objectPool between
    // uses.
    std::vector<GameObject*> sparks;
    for (const auto& child : objectPool->children()) {
        if (child->activeInHierarchy() && child->name == "HitElectric") sparks.push_back(child.get());
    }
    ASSERT_EQ(sparks.size(), 1u) << "one small explosion";
    EXPECT_NEAR(sparks[0]->transform().position().y, 1.2f, 1e-3f) << "where the bullet touched";
    EXPECT_TRUE(enemyBullet.live()) << "enemy bullets pass through";

    // The ship enters the hazard only now, after the bullet checks, so its own explosion cannot
    // disturb them.
    ship.transform().SetPosition({0, 1, 0});
    Step();
    EXPECT_FALSE(ship.gameObject().activeSelf()) << "the shield does not help";
    EXPECT_NE(engine().Find("ShipExplosion"), nullptr);
    Frames(30);
    // The pointer was taken before the 30 frames, so this check relies on the spark being switched
    // off and not destroyed.
    EXPECT_FALSE(sparks[0]->activeSelf()) << "the spark removes itself once its particles are gone";
}

TEST_F(PlayfieldTest, BulletDataSwitchesItselfOff) {
    Bullet& b = Shoot("bullets/player_l3", {0, 0, 0});
    auto* data = b.GetComponent<BulletController>();
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->enabled());
    EXPECT_FLOAT_EQ(data->_Power, 2);
    // Enabling it from outside must not last either: the component goes off again at once, while
    // its values stay readable.
    data->SetEnabled(true);
    EXPECT_FALSE(data->enabled());
    EXPECT_EQ(b.GetComponent<Rigidbody2D>()->bodyType, BodyType::Kinematic);
}

TEST_F(PlayfieldTest, TimedEffectsReturnToThePoolAfterTimeOff) {
    GameObject& blast = Spawn("effects/bomb_blast", {0, 0, 0}, objectPool);  // TimeOff 1.6 s
    // Ninety frames are 1.5 s, just short of the 1.6 s; ten more make 1.67 s, just past it.
    Frames(90);
    EXPECT_TRUE(blast.activeSelf());
    Frames(10);
    EXPECT_FALSE(blast.activeSelf());
    // Recycled early and spawned again: the first delayed call does not cut the second life short.
    GameObject& again = Spawn("effects/bomb_blast", {0, 0, 0}, objectPool);
    ASSERT_EQ(&again, &blast);
    // The second life is cut at 0.5 s, which leaves its delayed call due 1.1 s into the third.
    // Eighty frames are 1.33 s, so the blast is still active only if that old call was dropped.
    Frames(30);
    engine().pool().Recycle(again);
    Spawn("effects/bomb_blast", {0, 0, 0}, objectPool);
    Frames(80);
    EXPECT_TRUE(blast.activeSelf());
}

TEST_F(PlayfieldTest, TheBackgroundOffsetFollowsTheClock) {
    GameObject& bg = engine().CreateObject("Background");
    auto& rend = bg.AddComponent<SpriteRenderer>();
    auto& scroll = bg.AddComponent<Scroll>();
    for (const char* m : {"bg_ocean", "bg_desert", "bg_forest", "bg_night"}) {
        scroll.LstMaterials.push_back(Material::FromAsset(engine(), m));
    }
    scroll.speed = 0.1f;
    // Ten seconds at speed 0.1 give an offset of 1.0, which must not be wrapped back to 0.
    Frames(600);
    EXPECT_NEAR(rend.material.mainTextureOffset.x, 0, 1e-6f);
    EXPECT_NEAR(rend.material.mainTextureOffset.y, 1.0f, 1e-4f);
    EXPECT_TRUE(rend.useMaterial);
    // Searching backwards from position 0 makes this a prefix test, so it does not pin which
    // background is in use.
    EXPECT_EQ(rend.material.texture.rfind("bg_", 0), 0u);
}

TEST_F(PlayfieldTest, ASecondShakeRestartsTheTimerAndTheCameraSpringsBack) {
    GameObject& o = engine().CreateObject("Shaker");
    auto& shake = o.AddComponent<ShakeCamera>();
    shake.cam = camera;
    // A negative timer means that no shake is running.
    EXPECT_LT(shake.shakeTimer, 0);
    shake.Shake(0.1f, 0.1f);
    Frames(4);
    // Four frames take 0.067 s off the 0.1 s and leave 0.033 s. The second call must set the timer
    // back to 0.1, not add to the remainder.
    EXPECT_NEAR(shake.shakeTimer, 0.1f - 4 / 60.0f, 1e-5f);
    shake.Shake(0.1f, 0.1f);
    EXPECT_FLOAT_EQ(shake.shakeTimer, 0.1f);
    Frames(3);
    EXPECT_NE(camera->localPosition.xy(), (Vector2{0, 0})) << "jolted";
    Frames(120);
    EXPECT_LT(shake.shakeTimer, 0);
    EXPECT_NEAR(camera->localPosition.x, 0, 1e-3f);
    EXPECT_NEAR(camera->localPosition.y, 0, 1e-3f);
    // The shake may move the camera only in x and y; its depth has to stay as it was.
    EXPECT_FLOAT_EQ(camera->localPosition.z, -10);
}

}  // namespace
}  // namespace sky
