/*
 * Tries out the ship's guns, timed power-ups, shield, bomb and aimed bullets by letting items,
 * bullets and enemies touch it in a running scene. The fixture makes the HUD, the spawner and the
 * ship and runs one frame; a test then shortens the durations it needs, picks up items and waits
 * in frames of 1/60 s. Results are read from hit points, active states, timers and HUD bars. A
 * pickup takes frames of its own, so the waits leave a margin around each expiry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/emitter/ShotController.h"
#include "platform/render/SpriteRenderer.h"
#include "playfield/CombatFixture.h"
#include "playfield/Item.h"

namespace sky {
namespace {

class WeaponsTest : public testing::CombatFixture {
  protected:
    void SetUp() override {
        MakeHud();
        MakeSpawner();
        // Set, Pick and the tests dereference this pointer, so it has to be filled before any of
        // them is used.
        ship = &MakeShip();
        Frames(1);
    }
    GameObject* Set(const char* name) { return ship->gameObject().Find(name); }
    // What a pickup of this kind does, through a real pickup touching the ship.
    void Pick(const std::string& item) {
        // The item appears right on the ship, and three frames give the contact time to be noticed
        // and applied. Timers that are already running lose those 0.05 s too.
        Spawn("items/" + item, ship->transform().position(), objectPool);
        Frames(3);
    }
    // Rounds to the nearest frame, so 1.1 s is 66 frames even if the product falls a hair short of
    // 66.
    void Wait(float seconds) { Frames(static_cast<int>(seconds * 60 + 0.5f)); }
    PlaneController* ship = nullptr;
};

TEST_F(WeaponsTest, GunSetsFollowTheLevelAndUpgradesStopAtThree) {
    EXPECT_TRUE(Active(Set("Gun1")));
    EXPECT_TRUE(Active(Set("Flash1")));
    EXPECT_FALSE(Active(Set("Gun2")));
    EXPECT_TRUE(Set("Gun1")->GetComponent<ShotController>()->shooting());
    // The third pickup finds the ship at level 3 and must leave it there.
    for (int expected : {2, 3, 3}) {
        Pick("upgrade");
        EXPECT_EQ(ship->lv, expected);
    }
    EXPECT_FALSE(Active(Set("Gun1")));
    EXPECT_FALSE(Active(Set("Flash2")));
    EXPECT_TRUE(Active(Set("Gun3")));
    EXPECT_TRUE(Set("Gun3")->GetComponent<ShotController>()->shooting());
    EXPECT_TRUE(Set("Gun3")->Find("Wings")->GetComponent<ShotController>()->shooting())
        << "descendants fire too";
}

// Spread gun or laser on, then an aim or shield power-up ends: the level's guns come back beside them.
TEST_F(WeaponsTest, AnExpiryBringsTheLevelGunsBackBesideSpreadOrLaser) {
    struct Case {
        const char* weapon;
        const char* other;
    };
    for (const Case c : std::vector<Case>{{"spread", "aim"}, {"laser", "shield"}}) {
        SCOPED_TRACE(std::string(c.weapon) + " + " + c.other);
        // The weapon has to outlast the other effect. About 1.2 s after its pickup the 1 s effect
        // is over and the weapon still has nearly 3 s to go; the second wait brings the total to
        // about 4.3 s, past its 4 s. Both rounds thus end with all effects gone, and the second
        // starts from plain level guns.
        ship->powerUp(PowerUp::Spread).duration = ship->powerUp(PowerUp::Laser).duration = 4;
        ship->powerUp(PowerUp::Aim).duration = ship->powerUp(PowerUp::Shield).duration = 1;
        Pick(c.weapon);
        GameObject* weapon = std::string(c.weapon) == "spread" ? ship->bulletSpread : ship->laser;
        EXPECT_TRUE(Active(weapon));
        EXPECT_FALSE(Active(Set("Gun1")));
        EXPECT_TRUE(Active(Set("Flash1"))) << "decorative members keep their state";
        Pick(c.other);
        // Picking up the second effect must not bring the guns back; only its expiry may.
        EXPECT_FALSE(Active(Set("Gun1")));
        Wait(1.1f);
        EXPECT_TRUE(Active(Set("Gun1"))) << "the " << c.other << " expiry ran SetShoot";
        EXPECT_TRUE(Active(weapon)) << "and the " << c.weapon << " keeps firing";
        Wait(3.1f);
        EXPECT_FALSE(Active(weapon));
        EXPECT_TRUE(Active(Set("Gun1")));
    }
}

// The spread gun and the laser replace the guns, not the hull that shows the gun level.
TEST_F(WeaponsTest, TheHullShowsTheGunLevelDuringSpreadAndLaser) {
    // Any matching renderer under the ship will do, so the check does not depend on which child
    // carries the hull.
    auto shows = [this](const std::string& sprite) {
        std::vector<SpriteRenderer*> shown;
        ship->gameObject().GetComponentsInChildren(shown, false);
        return std::any_of(shown.begin(), shown.end(),
                           [&](SpriteRenderer* r) { return r->sprite == sprite; });
    };
    // Level 2 comes first, so that a hull falling back to the level 1 look during a weapon would
    // be noticed.
    Pick("upgrade");
    ASSERT_TRUE(shows("ship_lv2"));
    for (const char* weapon : {"spread", "laser"}) {
        SCOPED_TRACE(weapon);
        Pick(weapon);
        EXPECT_TRUE(shows("ship_lv2"));
    }
}

TEST_F(WeaponsTest, CountdownBarsFallFromFullAndHideAtExpiry) {
    ship->powerUp(PowerUp::Aim).duration = 2;
    Pick("aim");
    // The start is read from the power-up itself because the contact falls somewhere within the
    // three frames of Pick. The bar is then compared with the true elapsed time: after 1 s of a 2
    // s effect it is close to 0.5.
    const float started = ship->powerUp(PowerUp::Aim).start();
    EXPECT_TRUE(ship->isAim);
    Wait(1.0f);
    float elapsed = static_cast<float>(engine().time().time) - started;
    EXPECT_TRUE(Active(&hud->countDownAim->gameObject()));
    EXPECT_NEAR(hud->countDownAim->fillAmount, 1 - elapsed / 2, 1e-4f);
    // By the end of the next wait more than 2.5 s have passed since the first pickup, so a timer
    // that had not restarted would be over. Another 0.6 s takes the second one past its own 2 s.
    Pick("aim");  // a second pickup restarts at full length
    Wait(1.5f);
    EXPECT_TRUE(ship->powerUp(PowerUp::Aim).running());
    Wait(0.6f);
    EXPECT_FALSE(ship->powerUp(PowerUp::Aim).running());
    EXPECT_FALSE(ship->isAim);
    EXPECT_FALSE(Active(&hud->countDownAim->gameObject()));
    EXPECT_FLOAT_EQ(hud->countDownAim->fillAmount, 1.0f) << "a hidden bar is put back to full";
}

// The general countdown's expiry takes every timed effect off at once, whatever their own timers say.
TEST_F(WeaponsTest, TheGeneralCountdownEndsEveryEffectAtItsExpiry) {
    for (const char* item : {"shield", "aim", "laser"}) Pick(item);
    ASSERT_TRUE(ship->isShield && ship->isAim && Active(ship->laser));
    ship->powerUp(PowerUp::Item).duration = 0.5f;
    // Started directly and not through an item, with its duration set first. At 0.5 s it is meant
    // to run out before the three effects picked up above.
    ship->StartPowerUp(PowerUp::Item);
    EXPECT_TRUE(Active(hud->countDownItemObj));
    Wait(0.6f);
    EXPECT_FALSE(ship->powerUp(PowerUp::Item).running());
    EXPECT_FALSE(Active(hud->countDownItemObj));
    EXPECT_FALSE(ship->isShield || ship->isAim);
    EXPECT_FALSE(Active(ship->shield));
    EXPECT_FALSE(Active(ship->laser));
    EXPECT_TRUE(Active(Set("Gun1")));
    // An effect can be off while its timer still runs, so running() alone does not tell whether
    // the ship is shielded.
    EXPECT_TRUE(ship->powerUp(PowerUp::Shield).running()) << "the others' timers run on";
}

TEST_F(WeaponsTest, AShieldIgnoresHitsButStillUsesUpBulletsAndRams) {
    Pick("shield");
    ASSERT_TRUE(ship->isShield);
    EXPECT_TRUE(Active(ship->shield));
    // Half a unit above the ship the enemy overlaps it, so the ram and the bullet both strike
    // within the same three frames.
    EnemyController& enemy = MakeEnemy(ship->transform().position() + Vector3{0, 0.5f, 0}, 30);
    Bullet& bullet = Shoot("bullets/enemy_round", ship->transform().position());
    Frames(3);
    EXPECT_FLOAT_EQ(ship->preHP, 10);
    // A shake timer below 0 means that no shake is under way.
    EXPECT_LT(ship->GetComponent<ShakeCamera>()->shakeTimer, 0) << "no shake";
    EXPECT_FALSE(bullet.live()) << "the bullet is released all the same";
    EXPECT_FLOAT_EQ(enemy._Hp, 20) << "the rammed enemy still takes 10";
}

TEST_F(WeaponsTest, EnemyBulletsHitHarderEveryFifteenLevels) {
    struct Case {
        int level;
        float damage;
    };
    // The division is between integers: 14 / 15 is 0 and gives damage 1, 15 / 15 gives 2 and 30 /
    // 15 gives 3. Levels 15 to 29 therefore all hit for 2. Hit points go back to 10 before each
    // shot, so the rounds do not add up.
    for (const Case c : std::vector<Case>{{14, 1}, {15, 2}, {30, 3}}) {  // _Power 1 + level / 15
        SCOPED_TRACE(c.level);
        spawner->level = c.level;
        ship->preHP = 10;
        Shoot("bullets/enemy_round", ship->transform().position());
        Frames(3);
        EXPECT_FLOAT_EQ(ship->preHP, 10 - c.damage);
    }
}

TEST_F(WeaponsTest, RammingAnEnemyOfTwentyCostsThree) {
    EnemyController& enemy = MakeEnemy(ship->transform().position(), 20);
    // The two overlap for several frames, yet the ship loses 3 and the enemy 10 just once. With 7
    // of 10 hit points left the bar stands at 0.7.
    Frames(3);
    EXPECT_FLOAT_EQ(ship->preHP, 10 - 3.0f);
    EXPECT_FLOAT_EQ(enemy._Hp, 10);
    EXPECT_FLOAT_EQ(hud->healthBar->fillAmount, 0.7f) << "the health bar follows";
}

TEST_F(WeaponsTest, AHitToExactlyZeroKillsAndTheRunEndsWhenTheExplosionHasDiedOut) {
    // One hit point against a bullet of damage 1 leaves exactly 0, so death must include 0 and not
    // start below it.
    ship->preHP = 1;
    Shoot("bullets/enemy_round", ship->transform().position());
    Frames(3);
    EXPECT_FALSE(ship->gameObject().activeSelf());
    EXPECT_TRUE(Manager::Instance->isEndGame);
    ASSERT_NE(engine().Find("ShipExplosion"), nullptr);

    // The death set the flag at once; cleared here, only the explosion's end watcher sets it again.
    Manager::Instance->isEndGame = false;
    UIManager::Instance = nullptr;  // its game-over screen is not part of this fixture
    Wait(0.5f);
    EXPECT_NE(engine().Find("ShipExplosion"), nullptr) << "still burning";
    EXPECT_FALSE(Manager::Instance->isEndGame);
    // Half a second in, the explosion was still there and the flag still clear. By 3.5 s the
    // object must be gone and the flag set again.
    Wait(3.0f);
    EXPECT_EQ(engine().Find("ShipExplosion"), nullptr);
    EXPECT_TRUE(Manager::Instance->isEndGame);
}

TEST_F(WeaponsTest, TheBombBlastsSoundsAndIsUsedUpWithOrWithoutEnemies) {
    for (bool withEnemies : {false, true}) {
        SCOPED_TRACE(withEnemies);
        EnemyController* enemy = withEnemies ? &MakeEnemy({2, 3, 0}, 25) : nullptr;
        // Two pickups still make one bomb: a single press below has to leave the item hidden.
        Pick("bomb");
        Pick("bomb");
        ASSERT_TRUE(Active(ship->boomItem));
        ship->ActiveBoom();
        EXPECT_FALSE(Active(ship->boomItem)) << "one bomb per press";
        GameObject* blast = engine().Find("BombBlast");
        ASSERT_NE(blast, nullptr);
        EXPECT_TRUE(blast->IsChildOf(*objectPool));
        // The blast itself is demanded in both rounds; only the second has an enemy to lose 10 of
        // its 25 hit points.
        if (enemy) {
            EXPECT_FLOAT_EQ(enemy->_Hp, 15);
        }
        Wait(2.0f);
        EXPECT_EQ(engine().Find("BombBlast"), nullptr) << "the blast goes back to the pool";
    }
}

TEST_F(WeaponsTest, TheBombStrikesEveryEnemyOfBothSpawnersBossPartsIncluded) {
    // The boss is a bare object under the left spawner and the third enemy is its child. A search
    // through the spawners' direct children alone would miss that enemy.
    GameObject& boss = engine().CreateObject("Boss", &leftSpawner->gameObject());
    std::vector<EnemyController*> struck = {&MakeEnemy({2, 3, 0}, 25),
                                            &MakeEnemy({-2, 3, 0}, 25, &leftSpawner->gameObject()),
                                            &MakeEnemy({-1, 4, 0}, 25, &boss)};
    Pick("bomb");
    ship->ActiveBoom();
    for (EnemyController* enemy : struck)
        EXPECT_FLOAT_EQ(enemy->_Hp, 15) << enemy->gameObject().parent()->name;
}

TEST_F(WeaponsTest, AimedBulletsHomeOnTheFirstEnemy) {
    ship->isAim = true;
    MakeEnemy({2, 2, 0}, 1000);
    // Fired straight up from the origin at speed 14, so both the turn towards (2, 2) and the
    // change of speed are visible after one step.
    Bullet& b = Shoot("bullets/player_l1", {0, 0, 0}, 0, 14);
    Vector3 before = b.transform().position();
    Step();
    Vector3 after = b.transform().position();
    Vector3 toEnemy = (Vector3{2, 2, 0} - before).Normalized();
    // A step lasts 0.02 s, so homing at 7.5 covers 0.15 units where the bullet's own speed would
    // cover 0.28.
    EXPECT_NEAR(Vector3::Distance(before, after), 7.5f * 0.02f, 1e-4f)
        << "7.5 units per second, not its own 14";
    EXPECT_NEAR(((after - before).Normalized() - toEnemy).Length(), 0, 1e-4f);
    // Angle 0 points up and negative angles turn to the right, so an enemy at equal distance up
    // and right is at -45.
    EXPECT_NEAR(math::WrapAngle(b.transform().rotation()), -45, 1e-3f) << "facing the enemy";
    ship->isAim = false;
    Step();
    // Back at its own 14 the bullet covers 0.28 units along the diagonal, of which 0.28 * cos 45°
    // = 0.198 is upwards. Had it swung back to its first heading, y would grow by the full 0.28.
    EXPECT_NEAR(b.transform().position().y - after.y, 14 * 0.02f * std::cos(45 * kDeg2Rad), 1e-3f)
        << "without aim it flies straight on, along its new heading";
}

}  // namespace
}  // namespace sky
