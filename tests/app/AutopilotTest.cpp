// The built-in pilot: where it puts the ship, and the main menu's demo on the real main scene.

#include <gtest/gtest.h>

#include "app/Autopilot.h"
#include "app/PilotPlan.h"
#include "fixtures/GameSession.h"
#include "fixtures/PreparingRenderer.h"
#include "flow/PrefKeys.h"
#include "flow/UIManager.h"
#include "platform/Engine.h"
#include "platform/SceneManager.h"
#include "platform/SystemOs.h"
#include "scenes/GameComponents.h"
#include "scenes/GameScenes.h"
#include "ship/PlaneController.h"

namespace sky {
namespace {

PilotView Field() {
    PilotView v;
    v.ship = {0, -3.3f};
    v.reachMin = {-2.5f, -3.3f};
    v.reachMax = {2.5f, 4};
    v.enemies.push_back({{1.5f, 3}, {}});
    return v;
}

TEST(PilotPlanTest, StaysUnderTheNearestEnemyAndOutOfHarmsWay) {
    PilotView v = Field();
    const Vector2 calm = PilotPlan::Choose(v, v.ship);
    EXPECT_NEAR(calm.x, 1.5f, 0.2f);

    // A bullet about to cross that place: the pilot goes elsewhere, somewhere safe.
    v.shots.push_back({{calm.x, calm.y + 1.5f}, {0, -5}});
    const Vector2 dodge = PilotPlan::Choose(v, calm);
    EXPECT_GT(Vector2::Distance(dodge, calm), 0.4f);
    EXPECT_EQ(PilotPlan::Danger(v, dodge), 0);

    // An enemy beam down that column.
    v.shots.clear();
    v.hazards.push_back({{1.5f, -1}, {0.45f, 4}});
    EXPECT_GT(std::abs(PilotPlan::Choose(v, calm).x - 1.5f), 0.9f);

    // An enemy diving at the ship's place is a threat, not a target.
    v = Field();
    v.enemies = {{{0, -1.3f}, {0, -4}}};
    EXPECT_GT(std::abs(PilotPlan::Choose(v, v.ship).x), 0.6f);
}

// The real main scene with the pilot installed, from the loading screen on.
CommandLine Pilot(bool autoplay) {
    CommandLine command;
    command.headless = true;
    command.autoplay = autoplay;
    return command;
}

class PilotSession : public testing::GameSession {
  public:
    explicit PilotSession(bool autoplay) : GameSession(Pilot(autoplay), 5) {}
    static bool Shown(const GameObject* panel) { return panel && panel->activeInHierarchy(); }
};

TEST(AutopilotTest, ItStartsARunFromTheMenuAndFiresAHeldBomb) {
    PilotSession s(true);
    s.engine.scenes().Activate(0);
    s.Run(6);
    ASSERT_TRUE(UIManager::Instance);
    ASSERT_TRUE(PilotSession::Shown(UIManager::Instance->playPanel));
    PlaneController& ship = *PlaneController::Instance;
    ship.AddBoom();
    s.Run(0.1);
    EXPECT_FALSE(PilotSession::Shown(ship.boomItem)) << "the bomb control was pressed";
    EXPECT_TRUE(s.engine.input().GetMouseButton()) << "and the pilot steers again";
}

// The main menu's demo on the real scene: it starts after 30 s on the menu without input, plays, and the
// first touch brings the menu back with the stored mode and money as they were.
TEST(AutopilotDemoTest, TheMenuDemoPlaysAfterThirtyIdleSecondsAndLeavesNoTrace) {
    PilotSession s(false);
    s.pilot->settings.idleDemo = true;
    Write(s.engine.prefs(), PrefKeys::Mode, 1);
    Write(s.engine.prefs(), PrefKeys::Money, 77);
    // A machine slow to rasterize: the loading screen shows longer than the wait for the demo.
    testing::PreparingRenderer pictures;
    s.engine.SetRenderer(&pictures);
    s.engine.scenes().Activate(0);
    s.Run(40);
    pictures.share = 1;

    s.Run(25);
    ASSERT_TRUE(UIManager::Instance);
    EXPECT_TRUE(PilotSession::Shown(UIManager::Instance->mainPanel));
    EXPECT_FALSE(s.pilot->demoRunning()) << "30 s on the menu, not since the start";
    s.Run(8);
    EXPECT_TRUE(s.pilot->demoRunning());
    EXPECT_TRUE(PilotSession::Shown(UIManager::Instance->playPanel));
    s.Run(6);
    EXPECT_TRUE(s.engine.input().GetMouseButton()) << "the pilot flies with the finger down";
    const int demoMoney = Read(s.engine.prefs(), PrefKeys::Money);

    s.engine.input().Queue(Input::EventKind::Down, {30, 900});  // the player touches the screen
    s.Run(0.1);
    EXPECT_FALSE(s.pilot->demoRunning());
    EXPECT_TRUE(PilotSession::Shown(UIManager::Instance->mainPanel));
    EXPECT_FALSE(PilotSession::Shown(UIManager::Instance->playPanel));
    EXPECT_EQ(Read(s.engine.prefs(), PrefKeys::Mode), 1);
    EXPECT_EQ(Read(s.engine.prefs(), PrefKeys::Money), 77)
        << "the demo's coins (" << demoMoney << ") are not kept";
    s.engine.SetRenderer(nullptr);
}

}  // namespace
}  // namespace sky
