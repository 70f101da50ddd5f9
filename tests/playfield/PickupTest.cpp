/*
 * Checks what becomes of pickups around the ship: what they pay, how the magnet draws them in,
 * which countdowns they start and how they go back to the pool. SetUp builds the HUD, the spawner
 * and the ship, and every test then spawns item templates into objectPool and advances the engine
 * by hand. Frames lets whole frames pass, while Step serves where the movement of a single physics
 * step is measured.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Preferences.h"
#include "platform/TweenManager.h"
#include "playfield/CombatFixture.h"
#include "playfield/Item.h"

namespace sky {
namespace {

class PickupTest : public testing::CombatFixture {
  protected:
    void SetUp() override {
        MakeHud();
        MakeSpawner();
        ship = &MakeShip();
        Frames(1);
    }
    // Null until SetUp assigns it, so it can be used only from test bodies.
    PlaneController* ship = nullptr;
};

TEST_F(PickupTest, CoinsScoreAndPayAndUnknownKindsAreJustRecycled) {
    struct Case {
        int id;
        int score, money;
    };
    // With 100 stored beforehand, the money must read 101, 102 and 100. The last kind pays nothing
    // but must still leave play like the others.
    const std::vector<Case> cases = {{0, 10, 1}, {4, 200, 2}, {10, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The ship and the preferences outlive each pass of the loop, so both are reset; otherwise
        // kind 4 would end at 210 points instead of 200.
        ship->coin = 0;
        engine().prefs().SetInt("Money", 100);
        // A coin template made into the case's kind, placed far away, then onto the ship.
        GameObject& o = Spawn("items/coin", {2, 4, 0}, objectPool);
        o.GetComponent<Item>()->id = c.id;
        o.transform().SetPosition(ship->transform().position());
        Frames(3);
        EXPECT_EQ(ship->coin, c.score);
        EXPECT_EQ(engine().prefs().GetInt("Money"), 100 + c.money);
        EXPECT_FALSE(o.activeSelf()) << "back in the pool";
        EXPECT_FALSE(engine().pool().IsSpawned(o));
    }
}

TEST_F(PickupTest, TheMagnetPullsOnlyItemsWithinOneUnit) {
    ship->powerUp(PowerUp::Magnet).Start(0);
    const Vector3 s = ship->transform().position();
    struct Case {
        float distance;
        float pulled;
    };
    // At distance 0.8 the item is within reach, and one 0.02 s step at speed 10 brings it 0.2
    // closer. At 1.5 it must not move at all.
    for (const Case c : std::vector<Case>{{0.8f, 10 * 0.02f}, {1.5f, 0}}) {
        SCOPED_TRACE(c.distance);
        GameObject& item = Spawn("items/shield", s + Vector3{c.distance, 0, 0}, objectPool);
        item.GetComponent<Rigidbody2D>()->gravityScale = 0;  // only the magnet moves it
        Step();
        EXPECT_NEAR(s.x + c.distance - item.transform().position().x, c.pulled, 1e-4f);
        engine().pool().Recycle(item);
    }
    // The distance is again 0.8, so the stopped magnet is the only difference from the case that
    // was pulled.
    ship->powerUp(PowerUp::Magnet).Stop();
    GameObject& item = Spawn("items/shield", s + Vector3{0.8f, 0, 0}, objectPool);
    item.GetComponent<Rigidbody2D>()->gravityScale = 0;
    Step();
    EXPECT_NEAR(item.transform().position().x, s.x + 0.8f, 1e-4f) << "no magnet, no pull";
}

TEST_F(PickupTest, PowerUpsStartTheirCountdownsAndCoinsSpin) {
    Spawn("items/magnet", ship->transform().position(), objectPool);
    Frames(3);
    EXPECT_TRUE(ship->powerUp(PowerUp::Magnet).running());
    EXPECT_TRUE(hud->countDownMagnet->gameObject().activeSelf());
    Spawn("items/shield", ship->transform().position(), objectPool);
    Frames(3);
    EXPECT_TRUE(ship->isShield);
    EXPECT_TRUE(ship->powerUp(PowerUp::Shield).running());
    EXPECT_TRUE(ship->LvPlayers[0]->activeSelf()) << "a shield does not change the guns";

    GameObject& coin = Spawn("items/coin", {2, 4, 0}, objectPool);
    Frames(30);
    // A full turn per second is 6 degrees per frame, so a tolerance of 8 allows for the spin
    // starting one frame early or late.
    EXPECT_NEAR(math::WrapAngle(coin.transform().rotation()), 180, 8) << "half a turn in half a second";
    engine().pool().Recycle(coin);
    EXPECT_FALSE(engine().tweens().IsTweening(coin.transform())) << "its spin ends with it";
}

}  // namespace
}  // namespace sky
