// Bosses: hit points shared by the parts and grown with the level, the reward of the last boss alive,
// where a boss explodes, its entry and its parts setting off one after the other, and the health bar.

#include <gtest/gtest.h>

#include "enemies/EnemyFixture.h"
#include "enemies/HealthEnemy.h"
#include "platform/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "playfield/Item.h"

namespace sky {
namespace {

// Releases bosses from the game's templates under two spawners that send no waves of their own,
// then steps frames and checks hit points, rewards, movement, explosion places and the health bar.
// Release hands a boss its path through the spawner, Parts lists its enemy components, and Rewards
// counts what the last boss leaves behind. Damage goes in through the parts, and the boss's own
// `hp` is what falls.
class BossTest : public testing::EnemyFixture {
  protected:
    void SetUp() override {
        MakeSpawners({}, {});
        for (GenEnemy* g : {gen_right, gen_left}) {
            g->gameObject().SetActive(true);
            // The spawners must be active for the bosses under them to be active; cancelling their
            // pending calls leaves only what a test releases.
            g->CancelInvoke();
        }
    }
    BossController& Release(const std::string& name, GenEnemy& gen,
                            std::vector<Vector3> points = {{2, 3.5f, 0}, {-2, 3.5f, 0}}) {
        // The path is set before the spawn, so it is already on the spawner when the boss comes
        // out under it.
        gen.listPath = std::move(points);
        return *Spawn(name, gen.transform().position(), &gen.gameObject()).GetComponent<BossController>();
    }
    static std::vector<EnemyController*> Parts(const BossController& b) {
        std::vector<EnemyController*> parts;
        // `true` includes inactive objects: the parts of a killed boss are still listed after it
        // has been switched off.
        b.gameObject().GetComponentsInChildren(parts, true);
        return parts;
    }
    int Rewards() {
        int n = 0;
        engine().ForEachObject(
            [&](GameObject& o) { n += !o.parent() && o.activeInHierarchy() && o.GetComponent<Item>(); });
        return n;
    }
};

TEST_F(BossTest, PartsShareTheBossHitPointsAndOnlyTheLastBossDropsItsReward) {
    PlaneController& ship = MakeShip();
    ship.gameObject().SetActive(false);
    BossController& first = Release("bosses/boss_1", *gen_right);
    BossController& second = Release("bosses/midboss_a", *gen_left);
    const auto parts = Parts(first);
    ASSERT_EQ(parts.size(), 3u);
    const float partHp = parts[1]->_Hp;
    parts[1]->HitEnemy(10);
    parts[2]->HitEnemy(5);
    EXPECT_FLOAT_EQ(first.hp, first._Hp - 15);
    EXPECT_FLOAT_EQ(parts[1]->_Hp, partHp) << "a part's own hit points stay as they are";

    // Damage equal to the remaining hit points is enough to kill, even when it lands on a single
    // part.
    parts[0]->HitEnemy(first.hp);
    EXPECT_FALSE(first.gameObject().activeSelf());
    EXPECT_FALSE(parts[0]->gameObject().activeInHierarchy());
    EXPECT_EQ(Rewards(), 0) << "another boss is still alive";
    EXPECT_EQ(ship.coin, first.point);
    int coins = 0;
    for (const auto& c : objectPool->children()) coins += c->activeInHierarchy() && c->GetComponent<Item>();
    EXPECT_EQ(coins, first.countCoin);

    // The 100 points of extra damage must not raise the payment: the ship gets exactly the boss's
    // `point`.
    Parts(second)[0]->HitEnemy(second.hp + 100);
    EXPECT_EQ(Rewards(), 1) << "the last boss leaves its reward";
    EXPECT_EQ(ship.coin, first.point + second.point);
}

TEST_F(BossTest, HitPointsGrowWithTheLevelInEveryLife) {
    // Every ten full levels add a quarter: level 25 holds two tens, so 1000 becomes 1000 + 2 x 250
    // = 1500, and level 9 holds none.
    EXPECT_FLOAT_EQ(BossController::StartHp(1000, 1000, 25), 1500);
    EXPECT_FLOAT_EQ(BossController::StartHp(1000, 1000, 9), 1000);
    gen_right->level = 25;
    // The second life must start from the template's 400 again and reach 600; growing from the
    // first life's 600 would give 900.
    for (int life = 0; life < 2; ++life) {
        BossController& boss =
            Release("bosses/boss_2", *gen_right, {{0, 4, 0}, {-2, 2, 0}, {0, 0, 0}, {2, 2, 0}});
        EXPECT_FLOAT_EQ(boss._Hp, 400 + 400 * 0.25f * 2) << "life " << life;
        EXPECT_FLOAT_EQ(boss.hp, boss._Hp);
        // Four seconds let the parts move away from their places, so the check after the kill
        // shows that they were put back for the next life.
        Seconds(4);
        Parts(boss)[0]->HitEnemy(boss.hp);
        for (EnemyController* part : Parts(boss))
            EXPECT_EQ(part->transform().localPosition, part->templatePosition());
    }
}

TEST_F(BossTest, AMovingBossWithoutLapsEntersThenItsPartsSetOffOneByOne) {
    BossController& hive =
        Release("bosses/boss_2", *gen_right, {{0, 4, 0}, {-2, 2, 0}, {0, 0, 0}, {2, 2, 0}});
    // The boss starts half a unit above the top edge, at 10 / 2 + 0.5 = 5.5, and has come down to
    // 4.25 when its entry ends.
    EXPECT_EQ(hive.transform().position(), Vector3(0, kH / 2 + 0.5f, 0));
    Seconds(2.5f);
    EXPECT_NEAR(hive.transform().position().y, 4.25f, 1e-3);
    EXPECT_NEAR(hive.transform().position().x, 0, 1e-3);
    // Core (no movement), then the four drones 0.1 s apart.
    const auto parts = Parts(hive);
    // Six frames are 0.1 s. After step 1 no drone moves, after step 2 only drone 1, and after step
    // 5 all four; the inner loop starts at 1 to skip the core.
    for (int step = 1; step <= 5; ++step) {
        Frames(6);
        for (size_t k = 1; k < parts.size(); ++k) {
            EXPECT_EQ(engine().tweens().IsTweening(parts[k]->transform()), k < static_cast<size_t>(step))
                << "drone " << k << " after " << step << " steps";
        }
    }
}

TEST_F(BossTest, AStayingBossKeepsItsPlaceWhileItsPartsCircle) {
    BossController& wyrm = Release("bosses/midboss_b", *gen_right, {{2, 3, 0}, {-2, 3, 0}, {0, 0, 0}});
    const auto parts = Parts(wyrm);
    Seconds(0.25f);
    EXPECT_TRUE(engine().tweens().IsTweening(parts[1]->transform()));
    EXPECT_FALSE(engine().tweens().IsTweening(parts[2]->transform()));
    Seconds(0.4f);
    for (EnemyController* p : parts)
        EXPECT_TRUE(engine().tweens().IsTweening(p->transform())) << p->gameObject().name;
    EXPECT_EQ(wyrm.transform().position(), gen_right->transform().position());
}

TEST_F(BossTest, WhereABossExplodes) {
    // A boss that stays: its part number n/2 + 1, held inside the screen box; two parts or fewer: the origin.
    BossController& wyrm = Release("bosses/midboss_b", *gen_right);
    auto parts = Parts(wyrm);
    ASSERT_EQ(parts.size(), 5u);
    // A running tween would move the part away again from the position the test sets.
    for (EnemyController* p : parts) engine().tweens().Kill(p->transform());
    parts[3]->transform().SetPosition({4, -6, 0});
    // Five parts give 5 / 2 + 1 = 3, hence parts[3]. Its place (4, -6) is outside the box and is
    // pulled in to (2.5, -4.5), while (1, 2) below is inside and stays.
    EXPECT_EQ(wyrm.ExplosionPos(), Vector3(2.5f, -4.5f, 0));
    parts[3]->transform().SetPosition({1, 2, 0});
    EXPECT_EQ(wyrm.ExplosionPos(), Vector3(1, 2, 0));

    GameObject& pair = engine().CreateObject("Pair", &gen_left->gameObject());
    // Kept off until both parts are in place and marked, so the boss is first activated with its
    // parts complete. For two parts the formula would give 2, past the last index 1, hence the
    // origin.
    pair.SetActive(false);
    auto& twin = pair.AddComponent<BossController>();
    for (int i = 0; i < 2; ++i) {
        GameObject& p = engine().CreateObject("Part", &pair);
        p.transform().localPosition = {1, 1, 0};
        p.AddComponent<EnemyController>().isChildOfBoss = true;
    }
    pair.SetActive(true);
    EXPECT_EQ(twin.ExplosionPos(), Vector3(0, 0, 0));

    BossController& warden = Release("bosses/boss_1", *gen_left);
    Seconds(1);
    EXPECT_EQ(warden.ExplosionPos(), warden.transform().position()) << "a moving boss explodes where it is";
}

TEST_F(BossTest, TheHealthBarFollowsTheBossOrIsParked) {
    GameObject& canvas = engine().CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& holder = engine().CreateObject("BossHealth", &canvas);
    holder.AddComponent<RectTransform>().sizeDelta = {150, 16};
    GameObject& fill = engine().CreateObject("Fill", &holder);
    // Off while it is put together, so that HealthEnemy already has its spawners when it is first
    // activated.
    fill.SetActive(false);
    fill.AddComponent<RectTransform>();
    auto& image = fill.AddComponent<Image>();
    fill.AddComponent<HealthEnemy>().genEnemy = spawners;
    fill.SetActive(true);
    const Camera& cam = *Camera::main(engine());
    auto centre = [&] { return holder.GetComponent<RectTransform>()->ScreenRect().center(); };
    // The bar is placed in screen pixels and the boss in world units, so world points go through
    // the camera before the two are compared.
    auto screenOf = [&](Vector3 w) { return cam.WorldToScreenPoint(w).xy(); };

    Frames(1);
    EXPECT_LT(Vector2::Distance(centre(), screenOf(HealthEnemy::kParked)), 0.5f);
    EXPECT_FLOAT_EQ(image.fillAmount, 1);

    BossController& warden = Release("bosses/boss_1", *gen_right);
    Seconds(1);
    engine().tweens().Kill(warden.transform());  // the bar follows a frame behind a moving boss
    warden.hp = warden._Hp / 4;
    Frames(1);
    const Vector3 at = warden.transform().position();
    EXPECT_LT(Vector2::Distance(centre(), screenOf({at.x, at.y + 0.5f, 0})), 0.5f);
    EXPECT_FLOAT_EQ(image.fillAmount, 0.25f);

    // The first boss has to go before the next is released, or the bar would still have a boss to
    // follow.
    engine().pool().Recycle(warden.gameObject());
    Release("bosses/midboss_b", *gen_right);  // tagged "Boss8": no bar
    Frames(1);
    EXPECT_LT(Vector2::Distance(centre(), screenOf(HealthEnemy::kParked)), 0.5f);
    EXPECT_FLOAT_EQ(image.fillAmount, 1);
}

}  // namespace
}  // namespace sky
