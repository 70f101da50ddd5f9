/*
 * Gives flow tests a headless engine holding just enough of the game for the menu and run code to
 * work on. A test calls Build first, which makes the engine, then the spawners and the ship, and
 * lastly the UI, whose controller is handed pointers to both. It then presses handlers directly,
 * steps time with Frames and reads the result through the public pointers. The stored preferences
 * live in a folder that outlasts each engine, so a second Build in the same test acts as a new
 * launch with the earlier values.
 */
#pragma once
// A small main scene built in code: the run controller with every screen object it references (no
// layout), the end-of-game holder, the ship with its spawn point, two spawners, a camera and a touch
// surface. The real assets folder supplies the banner's animation and the sprites.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "enemies/GenEnemy.h"
#include "fixtures/HeadlessSession.h"
#include "flow/AdsLink.h"
#include "flow/AnalyticsLog.h"
#include "flow/CompleteLevel.h"
#include "flow/Manager.h"
#include "flow/UIManager.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Preferences.h"
#include "platform/SystemOs.h"
#include "platform/physics/TouchSurface.h"
#include "platform/render/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "ship/PlaneController.h"

namespace sky::testing {

// The constructor builds no scene, so engine(), prefs() and the pointers below are unusable until
// Build has run.
class FlowScene : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    FlowScene() { Reset(); }
    // The engine goes first, so anything that its teardown might still log or reach through the
    // ads link is covered by the Reset that follows.
    ~FlowScene() override {
        engine_.reset();
        Reset();
    }
    // This state is static and outlives an engine. Build does not clear it, so events add up over
    // several launches within one test, while the next test starts empty.
    static void Reset() {
        AnalyticsLog::Clear();
        AdsLink::Set(nullptr);
    }

    /// Builds the scene; `before` runs on the fresh engine first (stored values of a "previous launch").
    void Build(const std::function<void(Preferences&)>& before = {}) {
        // Without this the old engine would still be alive while the new one is constructed on the
        // same data folder, because the assignment destroys it only afterwards.
        engine_.reset();
        engine_ = std::make_unique<Engine>(
            Engine::Options{.seed = 3, .assetsDir = SKY_SOURCE_ASSETS, .dataDir = data_.path()});
        // Runs before any object exists, so start-up code finds these values as if an earlier
        // launch had stored them.
        if (before) before(engine_->prefs());
        Engine& e = *engine_;
        GameObject& cam = e.CreateObject("Main Camera");
        cam.SetTag(Tag("MainCamera"));
        cam.transform().localPosition = {0, 0, -10};
        cam.AddComponent<Camera>();
        surface = &e.CreateObject("TouchSurface").AddComponent<TouchSurface>();
        surface->size = {20, 10, 1};
        BuildSpawners(e);
        BuildShip(e);
        // Has to come last: it copies `ship`, `left` and `right` into the UI controller, and they
        // are set by the two calls before it.
        BuildUi(e);
    }

    Engine& engine() { return *engine_; }
    Preferences& prefs() { return engine_->prefs(); }
    // Advances in fixed steps of a sixtieth of a second, so Frames(60) is about one second before
    // timeScale is applied.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Frame(kFrame);
    }
    float timeScale() { return engine_->time().timeScale; }
    // Takes the parents into account: an active object inside a hidden panel counts as not shown.
    // Use activeSelf() to ask about the object's own switch.
    bool Shown(const GameObject* o) const { return o->activeInHierarchy(); }
    bool Shown(const Component* c) const { return c->gameObject().activeInHierarchy(); }
    bool levelAnim() const { return ui->completeLevel->GetComponent<Animator>()->GetBool("levelAnim"); }

    // Plain pointers into the current engine's scene, set again by each Build. A copy that a test
    // keeps from before a second Build points to destroyed objects.
    UIManager* ui = nullptr;
    Manager* manager = nullptr;
    PlaneController* ship = nullptr;
    GenEnemy* left = nullptr;
    GenEnemy* right = nullptr;
    GameObject* spawn = nullptr;
    TouchSurface* surface = nullptr;

  private:
    void BuildSpawners(Engine& e) {
        GameObject& parent = e.CreateObject("Spawners");
        GameObject& r = e.CreateObject("GenEnemyRight", &parent);
        r.SetTag(Tag("GenEnemy"));
        r.transform().localPosition = {2, 6, 0};
        // Switched off before the spawner component is added, so no wave begins until something
        // activates the object. The spawners get no wave data or templates here.
        r.SetActive(false);
        right = &r.AddComponent<GenEnemy>();
        // Mirrors the right spawner across x = 0 but carries no tag, so a search for the
        // "GenEnemy" tag can only find the right one.
        GameObject& l = e.CreateObject("GenEnemyLeft", &parent);
        l.transform().localPosition = {-2, 6, 0};
        l.SetActive(false);
        left = &l.AddComponent<GenEnemy>();
    }

    void BuildShip(Engine& e) {
        spawn = &e.CreateObject("SpawnPoint");
        spawn->transform().localPosition = {0, -3.2f, 0};
        GameObject& s = e.CreateObject("Ship");
        s.SetTag(Tag("Player"));
        // Deliberately apart from the spawn point at (0, -3.2), so a test can tell whether the
        // ship has been moved there.
        s.transform().localPosition = {1, -1, 0};
        ship = &s.AddComponent<PlaneController>();
        ship->pointBornPlayer = spawn;
        ship->speedMove = 12;
        ship->distanceToHand = 1.2f;
        GameObject& bomb = e.CreateObject("boomItem");
        bomb.SetActive(false);
        ship->boomItem = &bomb;
    }

    // The object is created first and switched afterwards; `active` sets its own state, and a
    // hidden parent still hides it.
    GameObject* Obj(const std::string& name, GameObject* parent, bool active = true) {
        GameObject& o = engine_->CreateObject(name, parent);
        o.SetActive(active);
        return &o;
    }
    // The active state is settled before the component is added, so a component on a hidden object
    // never sees it active during construction of the scene.
    template <class T>
    T* Add(const std::string& name, GameObject* parent, bool active = true) {
        return &Obj(name, parent, active)->template AddComponent<T>();
    }

    void BuildUi(Engine& e) {
        GameObject* canvas = Obj("Canvas", nullptr);
        // Kept inactive while the fields below are filled in; the last statement of this method
        // switches it on.
        GameObject* managers = Obj("Managers", nullptr, false);
        ui = &managers->AddComponent<UIManager>();
        manager = &managers->AddComponent<Manager>();
        // Of the screens, only the main panel starts active, so the scene opens on the menu.
        // Children of the others are mostly created active and appear as soon as their panel does.
        ui->mainPanel = Obj("mainPanel", canvas);
        ui->highScorePanel = Obj("highScorePanel", canvas, false);
        ui->optionPanel = Obj("optionPanel", canvas, false);
        ui->playPanel = Obj("playPanel", canvas, false);
        ui->pausePanel = Obj("pausePanel", canvas, false);
        ui->gameOverPanel = Obj("gameOverPanel", canvas, false);
        ui->revivePanel = Obj("revivePanel", canvas, false);
        ui->winPanel = Obj("winPanel", canvas, false);
        ui->scoreClassic = Add<Text>("scoreClassic", ui->highScorePanel);
        ui->scoreFreeStyle = Add<Text>("scoreFreeStyle", ui->highScorePanel);
        ui->touchMoveOptionPanel = Obj("touchMoveOptionPanel", ui->optionPanel);
        ui->directMoveOptionPanel = Obj("directMoveOptionPanel", ui->optionPanel);
        ui->audioSlider = Add<Slider>("audioSlider", ui->optionPanel);
        ui->sound = Add<Image>("sound", ui->optionPanel);
        ui->sound1 = Add<Image>("sound1", ui->mainPanel);
        ui->player = ship;
        ui->genEnemy_Left = left;
        ui->genEnemy_Right = right;
        GameObject* play = ui->playPanel;
        ui->scoreText = Add<Text>("scoreText", play);
        ui->MoneyTxt = Add<Text>("MoneyTxt", play);
        ui->bgLevel = Obj("bgLevel", play);
        ui->levelTextPlayPanel = Add<Text>("levelTextPlayPanel", ui->bgLevel);
        ui->healthObj = Obj("healthObj", play);
        ui->healthBar = Add<Image>("healthBar", ui->healthObj);
        // This bar is hidden through a separate holder object, whereas the five that follow are
        // hidden through the image's own object.
        ui->countDownItemObj = Obj("countDownItemObj", play, false);
        ui->coundDownItem = Add<Image>("coundDownItem", ui->countDownItemObj);
        ui->countDownAim = Add<Image>("countDownAim", play, false);
        ui->countDownDantoa = Add<Image>("countDownDantoa", play, false);
        ui->countDownLaser = Add<Image>("countDownLaser", play, false);
        ui->countDownShield = Add<Image>("countDownShield", play, false);
        ui->countDownMagnet = Add<Image>("countDownMagnet", play, false);
        ui->touchMove = Obj("touchMove", ui->pausePanel);
        ui->directMove = Obj("directMove", ui->pausePanel);
        ui->scoreTextGameOverPanel = Add<Text>("scoreTextGameOverPanel", ui->gameOverPanel);
        ui->LevelObj = Add<Text>("LevelObj", ui->gameOverPanel);
        // Placed under LevelObj, so hiding the caption hides the number with it.
        ui->levelTextGameOverPanel = Add<Text>("levelTextGameOverPanel", &ui->LevelObj->gameObject());
        ui->scoreTextWinPanel = Add<Text>("scoreTextWinPanel", ui->winPanel);
        GameObject* revive = Obj("BtnRevive", ui->revivePanel);
        revive->AddComponent<Image>();
        ui->BtnRevive = &revive->AddComponent<Button>();
        ui->moneyTextRevivePanel = Add<Text>("moneyTextRevivePanel", ui->revivePanel);
        ui->completeLevel = Obj("completeLevel", canvas);
        ui->levelText = Add<Text>("levelText", ui->completeLevel, false);
        ui->completeLevel->AddComponent<Image>();  // the ribbon
        ui->completeLevel->AddComponent<CompleteLevel>();
        // The controller comes from the real assets and holds the "levelAnim" flag that
        // levelAnim() reads.
        ui->completeLevel->AddComponent<Animator>().SetController("level_banner");
        ui->activeSound = "ui_sound_on";
        ui->deactiveSound = "ui_sound_off";
        // No slash at the end: the rate handler's path follows directly.
        ui->storeAddress = "https://store.example.com";
        // Only now are all references in place. Activating the object earlier would let the
        // controllers start against null pointers.
        managers->SetActive(true);
    }

    // Declared before engine_, so it is destroyed after it and the folder exists for as long as an
    // engine may write to it.
    TempDir data_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace sky::testing
