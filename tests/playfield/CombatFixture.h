/*
 * Builds a playable fight object by object, so a test can create just the parts it needs and
 * advance time itself. The constructor prepares engine, camera, Manager and pool holder; the Make
 * methods add the rest. Their order matters: MakeEnemy uses the spawner as parent only if
 * MakeSpawner ran before, and MakeShip links the ship to the HUD only if MakeHud did. Most objects
 * are switched off while their components are added and set up, then switched on once complete.
 * The engine owns the objects, and the fixture keeps plain pointers to them.
 */
#pragma once
// A small fight on the real content: camera, end-of-game holder, a HUD of six countdown bars and a
// health bar, a wave spawner tagged "GenEnemy", and the ship with its three gun sets, spread gun,
// laser, bomb control and shield. Shared by the playfield and ship tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "enemies/EnemyController.h"
#include "enemies/GenEnemy.h"
#include "fixtures/HeadlessSession.h"
#include "flow/Manager.h"
#include "flow/UIManager.h"
#include "platform/Camera.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/ObjectBuilder.h"
#include "platform/ObjectPool.h"
#include "platform/Resources.h"
#include "platform/audio/AudioSource.h"
#include "platform/emitter/Bullet.h"
#include "platform/emitter/BulletPool.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "playfield/ShakeCamera.h"
#include "scenes/GameComponents.h"
#include "ship/PlaneController.h"

namespace sky::testing {

class CombatFixture : public ::testing::Test {
  protected:
    // The fixed seed makes random choices repeat from run to run, and saved data goes to a
    // temporary folder of this fixture.
    CombatFixture()
        : engine_(std::make_unique<Engine>(
              Engine::Options{.seed = 7, .assetsDir = SKY_SOURCE_ASSETS, .dataDir = data_.path()})) {
        GameComponents::RegisterAll(engine());
        GameObject& cam = engine().CreateObject("Main Camera");
        cam.SetTag(Tag("MainCamera"));
        cam.transform().localPosition = {0, 0, -10};
        cam.AddComponent<Camera>();
        camera = &cam.transform();
        engine().CreateObject("Manager").AddComponent<Manager>();
        GameObject& holder = engine().CreateObject("ObjectPool");
        holder.SetTag(Tag("ObjectPool"));
        objectPool = &holder;
    }
    ~CombatFixture() override {
        // Instance is global and would outlive the engine that owns the HUD. It is cleared here
        // while the members still exist, and only if it points at this fixture's HUD.
        if (UIManager::Instance == hud) UIManager::Instance = nullptr;
    }

    Engine& engine() { return *engine_; }
    // Advances the game by n frames of 1/60 s, so Frames(60) is one second of play.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine().Frame(1.0f / 60.0f);
    }
    /// Exactly one physics step.
    void Step() { engine().Frame(engine().time().fixedDeltaTime); }
    const Template& T(const std::string& name) { return engine().resources().GetTemplate(name); }
    // Takes the object from the engine's pool, as opposed to the objects below that are created
    // directly.
    GameObject& Spawn(const std::string& name, Vector3 at, GameObject* parent = nullptr) {
        return engine().pool().Spawn({.prefab = &T(name), .parent = parent, .position = at});
    }
    Bullet& Shoot(const std::string& bullet, Vector3 at, float heading = 0, float speed = 0) {
        return BulletPool::Of(engine()).Spawn(T(bullet), at, heading, speed);
    }
    // The object is switched off before it is returned, so components added to an inactive child
    // start out inactive.
    GameObject& Child(GameObject& parent, const std::string& name, bool active = true) {
        GameObject& o = engine().CreateObject(name, &parent);
        o.SetActive(active);
        return o;
    }
    template <class T>
    T& Widget(GameObject& parent, const std::string& name) {
        // Inside this template T is the component type and hides the template lookup T() above.
        return Child(parent, name).AddComponent<T>();
    }

    // The HUD's bars, on a run controller that never runs its own steps (its screens are not needed).
    void MakeHud() {
        GameObject& ui = engine().CreateObject("HUD");
        // Inactive before UIManager is added, which keeps its steps from running. The bars hang
        // under the active parent instead, so they are not switched off with it.
        GameObject& controller = Child(ui, "UIManager", false);
        hud = &controller.AddComponent<UIManager>();
        hud->healthObj = &Child(ui, "Health");
        hud->healthBar = &Widget<Image>(*hud->healthObj, "Bar");
        hud->countDownItemObj = &Child(ui, "ItemBar");
        hud->coundDownItem = &Widget<Image>(*hud->countDownItemObj, "Fill");
        hud->countDownAim = &Widget<Image>(ui, "Aim");
        hud->countDownDantoa = &Widget<Image>(ui, "Dantoa");
        hud->countDownLaser = &Widget<Image>(ui, "Laser");
        hud->countDownShield = &Widget<Image>(ui, "Shield");
        hud->countDownMagnet = &Widget<Image>(ui, "Magnet");
        hud->MoneyTxt = &Widget<Text>(ui, "Money");
        hud->scoreText = &Widget<Text>(ui, "Score");
        // Set by hand, and last, so that code reading the global finds a HUD with its bars already
        // in place.
        UIManager::Instance = hud;
    }

    GenEnemy& MakeGen(GameObject& parent, const std::string& name, int level) {
        GameObject& o = engine().CreateObject(name, &parent);
        o.SetActive(false);
        GenEnemy& gen = o.AddComponent<GenEnemy>();
        // Disables the component but not its object: the wave routine does not start, while
        // enemies placed under the object stay active in the hierarchy.
        gen.SetEnabled(false);
        gen.level = level;
        o.SetActive(true);
        return gen;
    }
    // Both spawners under one parent, as in the main scene; only the right one is tagged "GenEnemy".
    // Neither starts its wave routine.
    GenEnemy& MakeSpawner(int level = 0) {
        GameObject& parent = engine().CreateObject("Spawners");
        spawner = &MakeGen(parent, "GenEnemyRight", level);
        // Lookups by this tag must find the right spawner only, so the left one is created without
        // it.
        spawner->gameObject().SetTag(Tag("GenEnemy"));
        leftSpawner = &MakeGen(parent, "GenEnemyLeft", level);
        return *spawner;
    }

    // A standing enemy (it neither moves nor shoots), under the right spawner unless `parent` is given.
    EnemyController& MakeEnemy(Vector3 at, float hp, GameObject* parent = nullptr) {
        // Without a given parent and without a spawner the enemy becomes a root object.
        if (!parent && spawner) parent = &spawner->gameObject();
        GameObject& o = engine().CreateObject("Enemy", parent);
        // Off until tag, layer, body and health are set, so the enemy does not wake up half
        // configured.
        o.SetActive(false);
        o.SetTag(Tag("Enemy"));
        o.layer = engine().resources().LayerNumber("Enemy");
        o.transform().SetPosition(at);
        o.AddComponent<CircleCollider2D>().radius = 0.4f;
        o.AddComponent<Rigidbody2D>().bodyType = BodyType::Kinematic;
        EnemyController& enemy = o.AddComponent<EnemyController>();
        enemy.maxHp = hp;
        o.SetActive(true);
        return enemy;
    }

    // Returns a ship that is ready at once, without a frame having to run first.
    PlaneController& MakeShip(float hp = 10) {
        GameObject& o = engine().CreateObject("Ship");
        o.SetActive(false);
        o.SetTag(Tag("Player"));
        o.layer = engine().resources().LayerNumber("Player");
        o.transform().localPosition = {0, -3, 0};
        o.AddComponent<CircleCollider2D>().radius = 0.3f;
        o.AddComponent<Rigidbody2D>().bodyType = BodyType::Kinematic;
        o.AddComponent<ShakeCamera>().cam = camera;
        PlaneController& ship = o.AddComponent<PlaneController>();
        ship.pointBornPlayer = &Child(o, "Born");
        // Call MakeHud before this if the HUD has to know the ship.
        if (hud) hud->player = &ship;
        // The order is part of the setup, since the list is flat: entries 0 and 1 are the first
        // gun set, 2 to 4 the second, 5 to 7 the third. The first set has no hull entry.
        for (const char* set : {"guns/gun_lv1", "guns/flash_lv1", "guns/gun_lv2", "guns/flash_lv2",
                                "guns/hull_lv2", "guns/gun_lv3", "guns/flash_lv3", "guns/hull_lv3"}) {
            ship.LvPlayers.push_back(&ObjectBuilder::Instantiate(
                engine(), {.prefab = &T(set), .parent = &o, .keepTemplatePosition = true}));
        }
        ship.bulletSpread = &ObjectBuilder::Instantiate(
            engine(), {.prefab = &T("guns/spread"), .parent = &o, .keepTemplatePosition = true});
        // The spread gun comes from a template, so it is switched off explicitly; laser, bomb item
        // and shield below are created inactive.
        ship.bulletSpread->SetActive(false);
        ship.laser = &Child(o, "Laser", false);
        ship.boomItem = &Child(o, "BoomItem", false);
        ship.boomItem->AddComponent<AudioSource>().clip = "bomb";
        ship.shield = &Child(o, "ShieldBubble", false);
        ship.objectPool = objectPool;
        ship._ExplosionPrefab = &T("effects/explosion_ship");
        ship._ExplosionBoom = &T("effects/bomb_blast");
        // One duration for every power-up, so tests can use the same timing whichever they pick.
        for (PowerUpTimer& timer : ship.powerUps) timer.duration = 4;
        o.SetActive(true);
        // Called directly, after activation and with all references filled in.
        ship.OnStart();
        // Set after OnStart so that the requested health is the value that stands, whatever
        // OnStart assigns.
        ship.HPmax = ship.preHP = hp;
        return ship;
    }

    // Accepts null and answers false for it. The check includes the parents, so an active child of
    // an inactive object counts as inactive.
    bool Active(const GameObject* o) const { return o && o->activeInHierarchy(); }

    // Declared before engine_, which takes its path at construction; members are destroyed in
    // reverse order, so the folder also outlives the engine.
    TempDir data_;
    std::unique_ptr<Engine> engine_;
    Transform* camera = nullptr;
    GameObject* objectPool = nullptr;
    // This pointer and the two below stay null until their Make method runs, and the other methods
    // test for that.
    UIManager* hud = nullptr;
    GenEnemy* spawner = nullptr;
    GenEnemy* leftSpawner = nullptr;
};

}  // namespace sky::testing
