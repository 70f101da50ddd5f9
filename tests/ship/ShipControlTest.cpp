// Steering in both modes with their margins, the camera ray, pause, and the reset of a life.
#include <gtest/gtest.h>

#include "flow/FlowScene.h"
#include "flow/PrefKeys.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ship/PlayerController.h"

namespace sky {
namespace {

// The headless screen is 540 x 960 pixels and the camera shows 5.625 x 10 world units.
constexpr float kW = 5.625f, kH = 10.0f;
// Maps a world point to pixels with the camera centred on the origin, at 96 pixels per unit on
// both axes. World (0, 0) becomes (270, 480) and (2, 2) becomes (462, 672). Points off the screen
// are not clamped, which the margin tests use.
Vector2 Px(float worldX, float worldY) {
    return {(worldX / kW + 0.5f) * 540, (worldY / kH + 0.5f) * 960};
}

class ShipControlTest : public testing::FlowScene {
  protected:
    // The first frame runs before any test body, so tests read a ship that has already been
    // through one update.
    void SetUp() override {
        Build();
        Frames(1);
    }
    // The mode is a stored preference: 0 is direct, 1 is touch, and 2 stands for a value that
    // matches neither.
    void Steering(int move) { Write(prefs(), PrefKeys::Move, move); }
    // Events are only queued here and take effect in the next frame, so a test must run Frames
    // before it reads the result. A press and a release queued without a frame between them would
    // land in the same one.
    void Down(Vector2 world) { engine().input().Queue(Input::EventKind::Down, Px(world.x, world.y)); }
    void MoveTo(Vector2 world) { engine().input().Queue(Input::EventKind::Move, Px(world.x, world.y)); }
    void Up() { engine().input().Queue(Input::EventKind::Up); }
    Vector3 At() { return ship->transform().position(); }
    // A control in the middle of the screen, over world (0, 0) +- 1.
    void AddControl() {
        GameObject& canvas = engine().CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        GameObject& b = engine().CreateObject("Control", &canvas);
        b.AddComponent<RectTransform>().sizeDelta = {96, 96};
        b.AddComponent<Image>();
        b.AddComponent<Button>();
    }
};

TEST_F(ShipControlTest, WorldExtentsComeFromTheCameraAndTheScreen) {
    EXPECT_FLOAT_EQ(ship->width, kW);
    EXPECT_FLOAT_EQ(ship->height, kH);
    EXPECT_EQ(ship->genEnemy, &right->gameObject());  // found although the spawners are off
}

TEST_F(ShipControlTest, NothingSteersBeforeTheFirstLife) {
    // Neither mode may react until PressedButtonClassic has started a life, so the ship stays at
    // (1, -1) through a press, a long drag and a release.
    for (int move : {0, 1}) {
        Steering(move);
        Down({2, 2});
        Frames(2);
        MoveTo({-2, 3});
        Frames(30);
        Up();
        Frames(1);
        EXPECT_EQ(At(), (Vector3{1, -1, 0})) << move;
    }
}

struct DirectCase {
    Vector2 finger;
    Vector2 settles;  // the limited finger point plus distanceToHand (1.2) above it
};

TEST_F(ShipControlTest, DirectModeGlidesAboveTheLimitedFingerPoint) {
    ui->PressedButtonClassic();
    Steering(0);
    // The finger is limited first and the hand distance added afterwards. A finger at y -5 is
    // limited to -4.5 and the ship settles at -3.3; one at y 5 is limited to 3 and the ship
    // settles at 4.2, above the limit itself. Sideways the margin is 0.25, so x ends at -2.5625 or
    // 2.5625. In the last case y -1 is within the limits and becomes 0.2.
    for (DirectCase c :
         {DirectCase{{0, -5}, {0, 0.5f - kH / 2 + 1.2f}}, DirectCase{{0, 5}, {0, kH / 2 - 2.0f + 1.2f}},
          DirectCase{{-kW / 2, 0}, {0.25f - kW / 2, 1.2f}},
          DirectCase{{kW / 2, -1}, {kW / 2 - 0.25f, 0.2f}}}) {
        Down(c.finger);
        Frames(1);
        // Kept to compare with the settled place: after one frame the ship must still be on its
        // way.
        Vector3 first = At();
        Frames(120);
        Up();
        Frames(1);
        EXPECT_NEAR(At().x, c.settles.x, 1e-3) << c.finger.x << "," << c.finger.y;
        EXPECT_NEAR(At().y, c.settles.y, 1e-3) << c.finger.x << "," << c.finger.y;
        EXPECT_EQ(At().z, 0.0f);
        EXPECT_NE(first, At());  // it glides, it does not jump
    }
}

TEST_F(ShipControlTest, DirectModeNeedsTheRayHitAFreeUiAndRunningTime) {
    ui->PressedButtonClassic();
    Steering(0);
    Vector3 start = At();
    surface->size = {1, 1, 1};  // the touch below misses the surface
    Down({2, 2});
    Frames(20);
    EXPECT_EQ(At(), start);
    Up();
    // With the surface restored, the control is the only thing left that can block the next press.
    surface->size = {20, 10, 1};
    Frames(1);
    AddControl();
    Down({0.5f, 0.5f});  // on the control
    Frames(20);
    EXPECT_EQ(At(), start);
    Up();
    Frames(1);
    // The same touch that missed before now hits the surface and no control, so the ship starts to
    // glide. The pause must then hold it in mid-glide, although the finger stays down.
    Down({2, 2});
    Frames(1);
    Vector3 held = At();
    engine().time().timeScale = 0;  // paused: the frame time is 0, so no progress
    Frames(20);
    EXPECT_EQ(At(), held);
}

TEST_F(ShipControlTest, TouchModeMovesByTheDragWithinItsMarginsAndNeverJumps) {
    ui->PressedButtonClassic();
    Steering(1);
    Vector3 start = At();  // the spawn point (0, -3.2)
    Down({-1, 1});
    Frames(1);
    // The press only records where the drag starts. The ship stays put even though the finger is
    // far from it.
    EXPECT_EQ(At(), start);
    // The finger goes from (-1, 1) to (0, 2), so the ship must move by the same (1, 1), wherever
    // it stands.
    MoveTo({0, 2});
    Frames(1);
    EXPECT_NEAR(At().x, start.x + 1, 1e-4);
    EXPECT_NEAR(At().y, start.y + 1, 1e-4);
    // A target far off the screen runs into two margins at once: x stops at 2.3125 and y at -3.75.
    // The opposite drag below stops at -2.3125 and 4, so all four margins differ from those of
    // direct mode.
    MoveTo({9, -9});
    Frames(1);
    EXPECT_NEAR(At().x, kW / 2 - 0.5f, 1e-4);
    EXPECT_NEAR(At().y, 1.25f - kH / 2, 1e-4);
    MoveTo({-9, 9});
    Frames(1);
    EXPECT_NEAR(At().x, 0.5f - kW / 2, 1e-4);
    EXPECT_NEAR(At().y, kH / 2 - 1.0f, 1e-4);
    Up();
    Frames(1);
    Vector3 lifted = At();
    Down({2, -3});  // a new press elsewhere starts a new drag from where the ship is
    Frames(1);
    EXPECT_EQ(At(), lifted);
    // Touch mode copies the finger's movement without using the frame time, unlike the glide of
    // direct mode. The half unit down must therefore arrive in full at time scale 0.
    engine().time().timeScale = 0;  // paused: a drag still moves the ship
    MoveTo({2, -3.5f});
    Frames(1);
    EXPECT_NEAR(At().y, lifted.y - 0.5f, 1e-4);
}

TEST_F(ShipControlTest, APressOnAControlStartsNoDragUntilTheSelectionIsEmpty) {
    ui->PressedButtonClassic();
    Steering(1);
    AddControl();
    Vector3 start = At();
    Down({0, 0});
    Frames(1);
    // Leaving the control with the finger still down must not turn the press into a drag.
    MoveTo({2, 2});
    Frames(1);
    EXPECT_EQ(At(), start);
    EXPECT_FALSE(ship->isClick);
    Up();
    Frames(1);
    Down({2, 2});  // a press on nothing of the UI empties the selection
    Frames(1);
    // Only the 0.5 since the second press counts; the 2 units dragged from the control are not
    // made up for.
    MoveTo({2.5f, 2});
    Frames(1);
    EXPECT_NEAR(At().x, start.x + 0.5f, 1e-4);
}

TEST_F(ShipControlTest, OtherStoredSteeringMovesNothingButTheScoreStillRefreshes) {
    ui->PressedButtonClassic();
    Steering(2);
    Vector3 start = At();
    // Coins are added before the frames run, so the score text shows that the ship's update goes
    // on even though no steering mode applies.
    ship->AddCoin(40);
    Down({1, 1});
    Frames(2);
    MoveTo({2, 2});
    Frames(30);
    EXPECT_EQ(At(), start);
    EXPECT_EQ(ui->scoreText->text, "40");
}

TEST_F(ShipControlTest, AtTheEndOfTheGameTheShipNeitherSteersNorRefreshesTheScore) {
    ui->PressedButtonClassic();
    Steering(1);
    // Steering 1 would otherwise follow this drag. The flag has to stop both the movement and the
    // score text, which stays at "0" despite the 40 coins.
    manager->isEndGame = true;
    ship->AddCoin(40);
    Vector3 start = At();
    Down({0, 0});
    Frames(1);
    MoveTo({1, 1});
    Frames(1);
    EXPECT_EQ(At(), start);
    EXPECT_EQ(ui->scoreText->text, "0");
}

TEST_F(ShipControlTest, ANewLifeKeepsTheScoreAndMoney) {
    ui->PressedButtonClassic();
    ship->AddCoin(70);
    ship->AddMoney(5);
    // Every value a life resets is moved off its starting value first, and the ship is switched
    // off as after a death. OnStart is called directly on the inactive object and has to switch it
    // back on itself.
    ship->preHP = 3;
    ship->lv = 3;
    ship->isShield = ship->isAim = true;
    ship->transform().SetPosition({2, 2, 0});
    ship->gameObject().SetActive(false);
    ship->OnStart();
    EXPECT_TRUE(ship->gameObject().activeSelf());
    EXPECT_EQ(At(), spawn->transform().position());
    EXPECT_EQ(ship->preHP, 10.0f);
    EXPECT_EQ(ship->lv, 1);
    EXPECT_FALSE(ship->isShield || ship->isAim);
    EXPECT_EQ(ship->coin, 70);
    // Money is read from the stored preferences, coins from the ship: both must outlive the reset.
    EXPECT_EQ(Read(prefs(), PrefKeys::Money), 5);
    EXPECT_EQ(ui->scoreText->text, "70");
    EXPECT_FALSE(ship->boomItem->activeSelf());
}

TEST_F(ShipControlTest, PlayerControllerFollowsTheFingerKeepingItsOffset) {
    GameObject& o = engine().CreateObject("Drag");
    auto& drag = o.AddComponent<PlayerController>();
    drag.speed = 600;  // factor clamps to 1: the object lands on the target each frame
    Down({1, 1});
    Frames(1);
    EXPECT_TRUE(drag.isDragging);
    // The object starts at the origin, so a press at (1, 1) gives an offset of (1, 1). The finger
    // at (2, 0) then puts the object at (2, 0) - (1, 1) = (1, -1), and after the release it stays
    // there.
    EXPECT_NEAR(drag.offset.x, 1, 1e-4);
    MoveTo({2, 0});
    Frames(1);
    EXPECT_NEAR(o.transform().position().x, 1, 1e-4);
    EXPECT_NEAR(o.transform().position().y, -1, 1e-4);
    Up();
    Frames(1);
    EXPECT_FALSE(drag.isDragging);
    MoveTo({0, 0});
    Frames(1);
    EXPECT_NEAR(o.transform().position().x, 1, 1e-4);
}

}  // namespace
}  // namespace sky
