// The laser beam, on the ship and on an enemy: damage every frame, growth, the screen walls freezing it,
// retraction, and an enemy beam on a shielded ship.

#include <gtest/gtest.h>

#include <algorithm>

#include "enemies/EnemyFixture.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Animator.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "ship/LaserBeam.h"

namespace sky {
namespace {

class LaserBeamTest : public testing::EnemyFixture {
  protected:
    // Parents the beam prefab to its carrier and starts it at the carrier's position. A carrier
    // with a PlaneController first has its gun sets switched off; otherwise their bullets would
    // also lower an enemy's hit points and the per-frame damage checks could not be exact.
    LaserBeam& Mount(const char* name, GameObject& on) {
        if (auto* ship = on.GetComponent<PlaneController>()) {
            for (GameObject* guns : ship->LvPlayers) guns->SetActive(false);  // only the beam hits
        }
        GameObject& o = ObjectBuilder::Instantiate(
            engine(), {.prefab = &T(name), .parent = &on, .position = on.transform().position()});
        return *o.GetComponent<LaserBeam>();
    }
    // Waits for the charge to finish, giving up after 120 frames, which is 2 s at 60 frames per
    // second. A failed ASSERT here returns from this helper only, so the calling test still runs
    // on.
    void UntilOn(LaserBeam& laser) {
        for (int i = 0; i < 120 && !laser.laserOn; ++i) Frames(1);
        ASSERT_TRUE(laser.laserOn);
    }
    // Point 0 of the line is the muzzle and point 1 the far end, so this follows growth, hits and
    // retraction.
    static Vector3 Tip(const LaserBeam& laser) { return laser.lineRenderer->GetPosition(1); }
};

TEST_F(LaserBeamTest, TheShipsBeamStopsOnTheEnemyAboveAndHurtsItEveryFrame) {
    PlaneController& ship = MakeShip();
    EnemyController& enemy = MakeEnemy({0, 2, 0}, 1000);
    LaserBeam& laser = Mount("lasers/ship", ship.gameObject());
    UntilOn(laser);
    // The frame in which the beam switches on is left out; each measured frame below starts with
    // the beam already burning.
    Frames(1);
    for (int frame = 0; frame < 5; ++frame) {
        const float before = enemy._Hp;
        Frames(1);
        // The loss is a fixed power per frame and not power times frame time, so the five frames
        // cost 5 * power. With 1000 hit points the enemy is there to survive them.
        EXPECT_FLOAT_EQ(enemy._Hp, before - laser.power);
    }
    // The enemy's centre is at y 2 and the contact is expected 0.4 below it, at 1.6, where the hit
    // particle must sit too.
    EXPECT_NEAR(Tip(laser).y, 2 - 0.4f, 1e-3) << "the beam ends on the enemy's shape";
    ASSERT_TRUE(laser.hitParticle);
    EXPECT_NEAR(laser.hitParticle->transform().position().y, 1.6f, 1e-3);
    EXPECT_TRUE(laser.lineRenderer->enabled());
}

TEST_F(LaserBeamTest, WithNothingAboveTheBeamGrowsToFullLengthInAThirdOfLerpTime) {
    PlaneController& ship = MakeShip();
    LaserBeam& laser = Mount("lasers/ship", ship.gameObject());
    UntilOn(laser);
    const Vector3 muzzle = laser.rayBeginPos->transform().position();
    // Full length counts from the laser object's own position, while the line starts at
    // rayBeginPos.
    const float full = laser.transform().position().y + laser.maxLaserSize;
    // Adding 0.5 rounds to the nearest frame where the cast alone would cut down. A lerpTime of
    // 1.5, for example, gives 1.5 / 3 * 60 = 30 frames: after 28 the tip must still be over half a
    // unit short, after 30 it must have arrived.
    const int frames = static_cast<int>(laser.lerpTime / 3 * 60 + 0.5f);
    Frames(frames - 2);
    EXPECT_LT(Tip(laser).y, full - 0.5f);
    Frames(2);
    EXPECT_NEAR(Tip(laser).y, full, 1e-3);
    EXPECT_EQ(laser.lineRenderer->GetPosition(0), muzzle);
    EXPECT_FALSE(laser.hitParticle);
}

TEST_F(LaserBeamTest, AScreenWallFirstOnTheRayFreezesTheBeam) {
    PlaneController& ship = MakeShip();
    EnemyController& enemy = MakeEnemy({0, 3, 0}, 1000);
    LaserBeam& laser = Mount("lasers/ship", ship.gameObject());
    // Adds the Edge bit to the mask and keeps the bits already there, so the ray can meet both the
    // wall and the enemy.
    laser.enemyHitLayer |= 1 << engine().resources().LayerNumber("Edge");
    UntilOn(laser);
    Frames(2);
    GameObject& wall = engine().CreateObject("Wall");
    // The wall is switched on only once its tag, layer, place and collider size are set, so it
    // enters play complete. At y 0 it comes before the enemy at y 3 on the ray.
    wall.SetActive(false);
    wall.SetTag(Tag("Edge"));
    wall.layer = engine().resources().LayerNumber("Edge");
    wall.transform().localPosition = {0, 0, 0};
    wall.AddComponent<BoxCollider2D>().size = {4, 0.5f};
    wall.SetActive(true);
    // One frame lets the beam meet the wall. Tip and hit points are read after it, so the ten
    // frames that follow must change neither.
    Frames(1);
    const Vector3 tip = Tip(laser);
    const float hp = enemy._Hp;
    Frames(10);
    EXPECT_EQ(Tip(laser), tip);
    EXPECT_FLOAT_EQ(enemy._Hp, hp);
}

TEST_F(LaserBeamTest, RetractingTheTipSlidesBackAndAShortLineIsHidden) {
    PlaneController& ship = MakeShip();
    LaserBeam& laser = Mount("lasers/ship", ship.gameObject());
    Frames(1);
    laser.lineRenderer->SetEnabled(true);
    laser.lineRenderer->SetPosition(0, {0, 0, 0});
    laser.lineRenderer->SetPosition(1, {0, 5, 0});
    // The direct call below adds one frame of 1/60 s, which brings the timer to exactly 0.3. The
    // tip then stands at 5 * (1 - 0.3 / lerpTime); with a lerpTime of 1 that would be 3.5.
    laser.currentLerpTime = 0.3f - 1.0f / 60;
    laser.turnOfLaser();
    EXPECT_NEAR(Tip(laser).y, 5 * (1 - 0.3f / laser.lerpTime), 1e-3);
    // At a length of 0.29 the line counts as retracted: the call hides it and puts the timer back
    // to 0 for the next use.
    laser.lineRenderer->SetPosition(1, {0, 0.29f, 0});
    laser.turnOfLaser();
    EXPECT_FALSE(laser.lineRenderer->enabled());
    EXPECT_EQ(laser.currentLerpTime, 0);
}

// The glow lies along the beam, from the muzzle to where the beam hits, upwards from the ship and
// downwards from an enemy; none of it behind the shooter.
TEST_F(LaserBeamTest, TheGlowRunsAlongTheBeamFromTheMuzzleToTheHit) {
    PlaneController& ship = MakeShip();
    // The drone's beam points down at the ship, and the shield keeps it from costing hit points
    // while the glow is measured.
    ship.isShield = true;
    MakeEnemy({0, 2, 0}, 1000);
    GameObject& drone = engine().CreateObject("Drone");
    drone.SetTag(Tag("Enemy"));
    drone.transform().localPosition = {0, 4, 0};
    // Both beams are mounted before the first round begins, because the whole list is built first.
    // They therefore burn side by side in both rounds.
    for (LaserBeam* laser : {&Mount("lasers/ship", ship.gameObject()), &Mount("lasers/enemy", drone)}) {
        SCOPED_TRACE(laser->gameObject().name);
        UntilOn(*laser);
        Frames(2);
        const float muzzle = laser->rayBeginPos->transform().position().y, tip = Tip(*laser).y;
        // Corners 0 and 2 lie diagonally, so their y values span the quad's height. Taking min and
        // max lets one check serve the upward beam and the downward one.
        auto quad = laser->laserGlow->GetComponent<SpriteRenderer>()->WorldQuad();
        EXPECT_NEAR(std::min(quad[0].y, quad[2].y), std::min(muzzle, tip), 1e-3);
        EXPECT_NEAR(std::max(quad[0].y, quad[2].y), std::max(muzzle, tip), 1e-3);
    }
}

TEST_F(LaserBeamTest, AnEnemyBeamOnAShieldedShipOnlyRefreshesTheHealthBar) {
    MakeHud();
    PlaneController& ship = MakeShip();
    GameObject& drone = engine().CreateObject("Drone");
    drone.SetTag(Tag("Enemy"));
    drone.transform().localPosition = {0, 2, 0};
    LaserBeam& laser = Mount("lasers/enemy", drone);
    ship.isShield = true;
    // A bar at 0.3 contradicts the ship's full hit points, so it can only reach 1 if the beam's
    // hit refreshes it.
    hud->healthBar->fillAmount = 0.3f;
    UntilOn(laser);
    Frames(3);
    EXPECT_FLOAT_EQ(ship.preHP, ship.HPmax);
    EXPECT_FLOAT_EQ(hud->healthBar->fillAmount, 1) << "refreshed from the ship's hit points";
    ship.isShield = false;
    // The frame in which the shield's absence first counts is left out; the next one must cost
    // exactly power.
    Frames(1);
    const float before = ship.preHP;
    Frames(1);
    EXPECT_FLOAT_EQ(ship.preHP, before - laser.power);
    // An enemy's beam goes off after rayDuration and waits at least 2 s before the next charge.
    Seconds(laser.rayDuration);
    EXPECT_FALSE(laser.laserOn);
    EXPECT_FALSE(laser.theAnimator->GetBool("startLaser"));
    EXPECT_FALSE(laser.canFire);
}

}  // namespace
}  // namespace sky
