/*
 * Steers the player's ship, resets it for each run, and keeps its coins, money and snapshot data.
 * Each frame Update moves the countdowns on and then picks one way of steering: keys or gamepad
 * when they drive, otherwise the mode stored in the preferences. The steering limits combine
 * content margins with the visible world size measured in Start, so Start must come before any
 * movement. Other classes reach the ship through Instance, which is set in Awake and cleared in
 * OnDestroy.
 */
#include "ship/PlaneController.h"

#include <nlohmann/json.hpp>
#include <string>

#include "flow/GameTags.h"
#include "flow/Manager.h"
#include "flow/PrefKeys.h"
#include "flow/UIManager.h"
#include "platform/Camera.h"
#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/Physics2D.h"
#include "platform/ui/Text.h"

namespace sky {
namespace {
// Lower bound first, upper bound second: when the range is empty the upper bound wins.
float Limit(float v, float lower, float upper) {
    // With lower 3 and upper 2, a value of 1, 2.5 or 5 comes out as 2.
    if (v < lower) v = lower;
    if (v > upper) v = upper;
    return v;
}

// The three margins of one steering mode: `<mode>Side`, `<mode>Bottom` and `<mode>Top`.
void ReadMargins(ContentReader& r, const std::string& mode, PlaneController::Margins& out) {
    r.Read(mode + "Side", out.side, {.min = 0});
    r.Read(mode + "Bottom", out.bottom, {.min = 0});
    r.Read(mode + "Top", out.top, {.min = 0});
}
}  // namespace

PlaneController* PlaneController::Instance = nullptr;

PlaneController::PlaneController() {
    Expose("ActiveBoom", [this] { ActiveBoom(); });
}

void PlaneController::Load(ContentReader& r) {
    r.Read("speedMove", speedMove, {.min = 0});
    r.Read("distanceToHand", distanceToHand);
    ReadMargins(r, "direct", directMargins);
    ReadMargins(r, "touch", touchMargins);
    // OnStart dereferences this point, so the content has to name it.
    r.Require("pointBornPlayer");
    r.ReadRef("pointBornPlayer", pointBornPlayer);
    r.ReadRef("bulletSpread", bulletSpread);
    r.ReadRef("laser", laser);
    r.ReadRef("boomItem", boomItem);
    LoadWeapons(r);
}

void PlaneController::Awake() {
    Instance = this;
    // Both writers capture this object, so they must not outlive it. Passing it as their owner
    // lets OnDestroy drop the two with one call.
    engine().AddSnapshotWriter(
        "ship", [this](nlohmann::json& s) { WriteSnapshot(s); }, this);
    engine().AddSnapshotWriter(
        "ship", [this](nlohmann::json& s) { WriteWeaponSnapshot(s); }, this);
}

void PlaneController::OnDestroy() {
    engine().RemoveSnapshotWriters(this);
    // Another ship may have taken the slot in its own Awake; clearing it regardless would lose
    // that one.
    if (Instance == this) Instance = nullptr;
}

void PlaneController::Start() {
    const Camera::Extents world = Camera::VisibleWorld(engine());
    height = world.height;
    width = world.width;
    // The spawners are off until a run starts, so the lookup includes inactive objects.
    engine().ForEachObject([this](GameObject& o) {
        // The first match is kept, and so is an object that was set before.
        if (!genEnemy && o.tag() == GameTags::GenEnemy) genEnemy = &o;
    });
}

void PlaneController::Update() {
    // Placed before the end-of-run check, so the countdowns go on after steering and score updates
    // have stopped.
    AdvanceCountDowns();
    if (Manager::Instance && Manager::Instance->isEndGame) return;
    // A stored value other than 0 or 1 leaves the ship still unless keys or a gamepad drive it.
    int move = Read(engine().prefs(), PrefKeys::Move);
    if (engine().input().steeringDrives()) {
        MoveOnSteering();
    } else if (move == 1) {
        MoveOnModeTouch();
    } else if (move == 0) {
        MoveOnModeDirect();
    }
    if (UIManager::Instance) UIManager::Instance->SetScorePlayPanel();
}

void PlaneController::MoveOnModeDirect() {
    const Input& input = engine().input();
    if (input.currentSelectedGameObject || !input.GetMouseButton() || !canController) return;
    const Camera* cam = Camera::main(engine());
    if (!cam) return;
    Vector2 pointer = input.mousePosition();
    Vector3 world = cam->ScreenToWorldPoint({pointer.x, pointer.y, 0});
    const Reach reach = DirectFingerReach();
    Vector2 finger{Limit(world.x, reach.min.x, reach.max.x), Limit(world.y, reach.min.y, reach.max.y)};
    // Touches that miss the scene's touch surface do not steer.
    RaycastHit hit = engine().physics().Raycast3D(cam->ScreenPointToRay(pointer));
    if (!hit) return;
    // The offset is added after the limits, so the bounds hold for the finger, and the ship may
    // pass them by distanceToHand.
    Vector2 target = finger + Vector2{0, distanceToHand};
    Vector3 p = transform().position();
    // Each frame covers a share of the way left, so the ship slows as it gets near: speedMove 10
    // at 0.02 s per frame covers a fifth of it.
    float t = engine().time().deltaTime * static_cast<float>(speedMove);
    transform().SetPosition({math::Lerp(p.x, target.x, t), math::Lerp(p.y, target.y, t), 0});
}

// Keys and gamepads steer at a set speed, within the bounds a dragged finger has.
void PlaneController::MoveOnSteering() {
    if (!canController) return;
    Vector2 step = engine().input().steering() * engine().time().deltaTime;
    Vector3 p = transform().position();
    const Reach reach = TouchShipReach();
    transform().SetPosition(
        {Limit(p.x + step.x, reach.min.x, reach.max.x), Limit(p.y + step.y, reach.min.y, reach.max.y), p.z});
}

void PlaneController::MoveOnModeTouch() {
    const Input& input = engine().input();
    if (!input.GetMouseButton() || !canController) {
        // The next touch must record fresh anchors; with the old ones the ship would jump by the
        // gap between the two touches.
        isClick = false;
        return;
    }
    if (input.currentSelectedGameObject) return;
    const Camera* cam = Camera::main(engine());
    if (!cam) return;
    Vector2 pointer = input.mousePosition();
    Vector2 world = cam->ScreenToWorldPoint({pointer.x, pointer.y, 0}).xy();
    // The first frame of a touch records where finger and ship are and moves nothing, so the ship
    // does not leap to the finger. Later frames add the finger's travel: a ship at x = 1 with the
    // finger going from 2 to 2.5 moves to 1.5.
    if (!isClick) {
        tPos1 = world;
        playerPosBeforeClicked = transform().position();
        isClick = true;
        return;
    }
    tPos2 = world;
    float x = playerPosBeforeClicked.x - tPos1.x + tPos2.x;
    float y = playerPosBeforeClicked.y - tPos1.y + tPos2.y;
    const Reach reach = TouchShipReach();
    // The anchors are not adjusted when a limit applies, so a finger dragged past the edge has to
    // come back by the excess before the ship moves again.
    x = Limit(x, reach.min.x, reach.max.x);
    y = Limit(y, reach.min.y, reach.max.y);
    transform().SetPosition({x, y, playerPosBeforeClicked.z});
}

PlaneController::Reach PlaneController::Within(const Margins& m) const {
    // Takes the visible world as centred on the origin: width 6 and side 0.5 give x from -2.5 to
    // 2.5. Margins too big for the world put min above max, and Limit then settles on max.
    return {{m.side - width / 2, m.bottom - height / 2}, {width / 2 - m.side, height / 2 - m.top}};
}

PlaneController::Reach PlaneController::DirectFingerReach() const {
    return Within(directMargins);
}

PlaneController::Reach PlaneController::TouchShipReach() const {
    return Within(touchMargins);
}

void PlaneController::OnStart() {
    gameObject().SetActive(true);
    transform().SetPosition(pointBornPlayer->transform().position());
    int mode = Read(engine().prefs(), PrefKeys::Mode);
    lv = 1;
    canController = true;
    isShield = false;
    isAim = false;
    // Mode 0 gets the classic health; every other value gets the freestyle one.
    HPmax = mode == 0 ? kClassicHP : kFreestyleHP;
    preHP = HPmax;
    SetShoot();
    SetShield();
    if (boomItem) boomItem->SetActive(false);
    if (laser && laser->activeSelf()) StopLaser();
    if (bulletSpread) bulletSpread->SetActive(false);
    // The bars are refreshed last, so they show the health set above.
    if (UIManager* ui = UIManager::Instance) {
        ui->HidePowerUpBar(PowerUp::Item);
        ui->SetHealthBarPlayPanel();
        ui->SetScorePlayPanel();
    }
}

void PlaneController::AddCoin(int money) {
    coin += money;
}

void PlaneController::AddMoney(int money) {
    Preferences& prefs = engine().prefs();
    // The stored balance is the base, not the field: with 50 saved and 20 added, Money becomes 70
    // whatever it held before.
    Money = money + Read(prefs, PrefKeys::Money);
    if (UIManager::Instance) UIManager::Instance->MoneyTxt->text = std::to_string(Money);
    Write(prefs, PrefKeys::Money, Money);
}

void PlaneController::WriteSnapshot(nlohmann::json& s) const {
    Vector3 p = transform().position();
    // Indexing creates the entry when it is missing and otherwise adds to it, so other keys
    // already written there survive.
    auto& ship = s["ship"];
    ship["active"] = gameObject().activeInHierarchy();
    ship["x"] = p.x;
    ship["y"] = p.y;
    ship["z"] = p.z;
    ship["preHP"] = preHP;
    ship["HPmax"] = HPmax;
    ship["coin"] = coin;
    ship["Money"] = Money;
    ship["lv"] = lv;
    ship["isShield"] = isShield;
    ship["isAim"] = isAim;
    ship["canController"] = canController;
}

}  // namespace sky
