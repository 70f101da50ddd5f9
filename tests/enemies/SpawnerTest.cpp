// The wave spawners: both on the same level, a level ending only when everything is gone, the win after
// the last level, the placement modes, formation indices, and the endless Freestyle stream.

#include <gtest/gtest.h>

#include "enemies/EnemyFixture.h"
#include "flow/PrefKeys.h"
#include "platform/Preferences.h"

namespace sky {
namespace {

class SpawnerTest : public testing::EnemyFixture {};

TEST_F(SpawnerTest, ALevelEndsWhenBothSpawnersAreDoneAndTheirLastEnemyIsGone) {
    // The right spawner has three darts, the left one nothing; darts fall through the screen in 1 s.
    MakeSpawners({Line(3), Line(1)}, {Line(0), Line(1)});
    SwitchOn();
    Seconds(1.6f);  // start after 1 s, banner pause 0.5 s, first release
    EXPECT_EQ(gen_right->level, 0);
    EXPECT_EQ(gen_left->level, 0);
    Seconds(0.5f);  // all three out (0.2 s apart), none through yet
    EXPECT_EQ(LiveEnemies(), 3);
    EXPECT_EQ(gen_right->count, 0);
    EXPECT_EQ(gen_left->gameObject().childCount(), 0);
    Seconds(0.6f);  // the first two are through, the third still falls
    EXPECT_EQ(LiveEnemies(), 1);
    EXPECT_EQ(gen_left->level, 0) << "the left spawner waits for the right one's last enemy";
    Seconds(0.6f);
    EXPECT_EQ(gen_right->level, 1);
    EXPECT_EQ(gen_left->level, 1);
    Seconds(0.6f);
    EXPECT_EQ(gen_left->count, 0) << "both released their level-2 enemy together";
    EXPECT_EQ(gen_right->count, 0);
}

TEST_F(SpawnerTest, TheLevelAfterTheFiftiethRaisesTheWinAndReleasesNothing) {
    std::vector<EnemyInfo> levels(50, Line(0));
    levels[49] = Line(1);
    MakeSpawners(levels, levels);
    gen_right->level = gen_left->level = 49;
    SwitchOn();
    Seconds(2.0f);
    EXPECT_FALSE(Manager::Instance->isEndGame);
    EXPECT_EQ(LiveEnemies(), 2);
    Seconds(1.5f);
    EXPECT_EQ(gen_right->level, 50);
    EXPECT_EQ(gen_left->level, 50);
    EXPECT_TRUE(Manager::Instance->isEndGame);
    Seconds(3.0f);
    EXPECT_EQ(LiveEnemies(), 0);
}

TEST_F(SpawnerTest, PlacementModesMirrorAndShiftThePath) {
    const std::vector<Vector3> P = {{-2, 3, 0}, {1, -1, 0}};
    struct Case {
        int mode;
        bool right;
        int n, count;
        float w;
        std::vector<Vector3> expected;
    } cases[] = {
        {0, false, 3, 4, 6, {{-2, 3, 0}, {1, -1, 0}}},
        {1, true, 3, 4, 6, {{-2, 2.4f, 0}, {1, -1.6f, 0}}},  // the fourth enemy flies 0.6 lower
        {1, false, 0, 4, 6, {{2, 3, 0}, {-1, -1, 0}}},
        {2, false, 1, 4, 6, {{2, 3, 0}, {-1, -1, 0}}},
        {3, true, 1, 4, 6, {{-2, 3, 0}, {1, -1, 0}}},
        {3, false, 1, 4, 6, {{-2, -3, 0}, {1, 1, 0}}},
        {4, false, 1, 4, 6, {{2, -3, 0}, {-1, 1, 0}}},
    };
    for (const Case& c : cases) {
        auto points = GenEnemy::PlacePoints(P, c.mode, c.right, c.n, c.count, c.w);
        ASSERT_TRUE(points) << "mode " << c.mode;
        ASSERT_EQ(points->size(), c.expected.size());
        for (size_t i = 0; i < points->size(); ++i) {
            EXPECT_NEAR((*points)[i].x, c.expected[i].x, 1e-5) << "mode " << c.mode << " point " << i;
            EXPECT_NEAR((*points)[i].y, c.expected[i].y, 1e-5) << "mode " << c.mode << " point " << i;
        }
    }
    // Mode 5 fans a wave of four out between the path's start (x = -2) and the right edge of a 6-wide world.
    for (int n = 0; n < 4; ++n) {
        for (bool right : {true, false}) {
            auto points = GenEnemy::PlacePoints(P, 5, right, n, 4, 6);
            EXPECT_FLOAT_EQ((*points)[0].x, -2 + 1.25f * n);
            EXPECT_FLOAT_EQ((*points)[1].x, 1 + 1.25f * n);
        }
    }
    EXPECT_FALSE(GenEnemy::PlacePoints(P, 6, true, 0, 4, 6)) << "an unknown mode places nothing";
}

TEST_F(SpawnerTest, FormationIndicesAlternateBetweenTheSpawners) {
    const EnemyInfo formation{0, 3, true, 0.3f, 5, 2, 2};
    MakeSpawners({formation}, {formation}, {"enemies/fighter_a", "enemies/fighter_b"});
    SwitchOn();
    Seconds(2.3f);
    for (auto [gen, first] : {std::pair{gen_left, 0}, std::pair{gen_right, 1}}) {
        ASSERT_EQ(gen->gameObject().childCount(), 3);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(gen->gameObject().GetChild(k)->GetComponent<EnemyController>()->index, first + 2 * k);
        }
    }
    // Each path enemy took its mirrored path: the left ones head for the left edge at the end.
    auto* leftEnemy = gen_left->gameObject().GetChild(0)->GetComponent<EnemyController>();
    EXPECT_FLOAT_EQ(leftEnemy->listPath.back().x, 4);
    EXPECT_TRUE(gen_left->listPath.empty()) << "each enemy took its points along";
}

TEST_F(SpawnerTest, FreestyleDescentTimeFallsWithItsPacing) {
    MakeSpawners({Line(0)}, {Line(0)});
    GenEnemy& shipped = *gen_right;
    GenEnemy& tuned = *gen_left;
    tuned.freestyleStartSpeed = 4, tuned.freestyleMinSpeed = 1, tuned.freestyleRamp = 100;
    struct Case {
        const GenEnemy& pacing;
        double elapsed;
        float speed;
    };
    for (const Case& c : {Case{shipped, 0, 3.0f}, Case{shipped, 150, 2.25f}, Case{shipped, 300, 1.5f},
                          Case{shipped, 400, 1.5f}, Case{tuned, 150, 2.5f}, Case{tuned, 300, 1.0f},
                          Case{tuned, 1000, 1.0f}}) {
        EXPECT_FLOAT_EQ(c.pacing.FreestyleSpeed(c.elapsed), c.speed)
            << (&c.pacing == &shipped ? "shipped " : "tuned ") << c.elapsed;
    }
}

TEST_F(SpawnerTest, FreestyleReleasesAlternatelyAcrossTheCentreFasterAndFaster) {
    Write(engine().prefs(), PrefKeys::Mode, 1);
    MakeSpawners({Line(0)}, {Line(0)});
    for (GenEnemy* g : {gen_right, gen_left}) {
        for (const char* t :
             {"enemies/free_dart", "enemies/free_saucer", "enemies/free_spinner", "enemies/free_bomber"}) {
            g->enemyFreestyle.push_back(&T(t));
        }
    }
    SwitchOn();
    // One enemy a second, alternating: left at 1 s, right at 2 s, then each every 2 s.
    std::vector<std::pair<char, double>> releases;
    int seen[2] = {0, 0};
    for (int frame = 0; frame < 60 * 8; ++frame) {
        Frames(1);
        for (GenEnemy* g : {gen_right, gen_left}) {
            const int side = g == gen_right ? 0 : 1;
            const int now = g->gameObject().childCount();
            if (now == seen[side]) continue;
            seen[side] = now;
            GameObject* e = g->gameObject().GetChild(now - 1);
            const float x = e->transform().position().x;
            // Each spawner feeds the half across the centre line.
            const float lo = side == 0 ? 0.5f - kW / 2 : 0, hi = side == 0 ? 0 : kW / 2 - 0.5f;
            EXPECT_TRUE(x >= lo && x <= hi) << x;
            EXPECT_NEAR(e->transform().position().y, kH / 2 + 0.5f, 0.2f);
            releases.push_back({side == 0 ? 'R' : 'L', engine().time().time});
        }
    }
    ASSERT_GE(releases.size(), 5u);
    const char order[] = {'L', 'R', 'L', 'R', 'L'};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(releases[i].first, order[i]) << i;
        EXPECT_NEAR(releases[i].second, 1.0 + static_cast<double>(i), 0.05) << i;
    }
    EXPECT_EQ(gen_right->level, 0) << "Freestyle never touches the level";
}

}  // namespace
}  // namespace sky
