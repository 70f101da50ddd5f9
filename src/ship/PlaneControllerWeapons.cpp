// PlaneController: guns, timed power-ups, bomb, damage and death.
#include <nlohmann/json.hpp>
#include <string>

#include "enemies/EnemyController.h"
#include "enemies/GenEnemy.h"
#include "flow/GameTags.h"
#include "flow/Manager.h"
#include "flow/SessionOptions.h"
#include "flow/UIManager.h"
#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/ObjectBuilder.h"
#include "platform/ObjectPool.h"
#include "platform/audio/AudioSource.h"
#include "platform/emitter/BulletPool.h"
#include "platform/emitter/ShotController.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Animator.h"
#include "playfield/BulletController.h"
#include "playfield/ShakeCamera.h"
#include "ship/LaserBeam.h"
#include "ship/PlaneController.h"

namespace sky {
namespace {

// The list is emptied first because callers pass the same vector each time. A gun set has to be
// switched on before this runs, as SetShoot does.
void StartShotControllers(GameObject& gunSet, std::vector<ShotController*>& guns) {
    guns.clear();
    gunSet.GetComponentsInChildren(guns, false);
    for (ShotController* gun : guns) gun->StartShotRoutine();
}

// Per power-up, in the order of PowerUp: its duration's field in the scene and its snapshot name.
struct PowerUpNames {
    const char* duration;
    const char* snapshot;
};
constexpr PowerUpNames kPowerUpNames[kPowerUpKinds] = {
    {"timeItemActive", "item"},       {"AimtimeItemActive", "aim"},       {"DantoatimeItemActive", "dantoa"},
    {"LasertimeItemActive", "laser"}, {"ShieldtimeItemActive", "shield"}, {"MagnettimeItemActive", "magnet"}};

}  // namespace

// The bounds passed to the reads hold damage, shake and homing values at zero or above, so a hit
// can't heal an enemy through the scene data.
void PlaneController::LoadWeapons(ContentReader& r) {
    r.ReadRef("anim", anim);
    r.ReadRefs("LvPlayers", LvPlayers);
    r.ReadTemplate("_ExplosionPrefab", _ExplosionPrefab);
    r.ReadTemplate("_ExplosionBoom", _ExplosionBoom);
    r.ReadRef("objectPool", objectPool);
    r.ReadRef("shield", shield);
    // The general countdown may be running from the start of the game.
    bool itemRunning = false;
    r.Read("isCountDown", itemRunning);
    // Starting at game time 0 counts from the start of the game, not from the moment of loading.
    // The duration is read only afterwards, which works because the timer keeps just its start and
    // uses the duration when asked.
    if (itemRunning) powerUp(PowerUp::Item).Start(0);
    // PowerUpTimer::Left divides by the duration, so it must stay above zero.
    const Bounds duration{.min = 0.01};
    for (std::size_t i = 0; i < kPowerUpKinds; ++i)
        r.Read(kPowerUpNames[i].duration, powerUps[i].duration, duration);
    r.Read("hitShakePower", hitShakePower, {.min = 0});
    r.Read("hitShakeDuration", hitShakeDuration, {.min = 0});
    r.Read("ramDamage", ramDamage, {.min = 0});
    r.Read("bombDamage", bombDamage, {.min = 0});
    r.Read("homingSpeed", homingSpeed, {.min = 0});
}

// --- guns ------------------------------------------------------------------------------------------

void PlaneController::SetShoot() {
    // Sets are matched by the digit in their name: at lv 2 a set whose name holds "2" goes on and
    // one holding only "1" goes off. A name holding two level digits belongs to both levels.
    const std::string level = std::to_string(lv);
    for (GameObject* set : LvPlayers) {
        if (!set) continue;
        bool ofLevel = set->name.find(level) != std::string::npos;
        set->SetActive(ofLevel);
        if (ofLevel) StartShotControllers(*set, guns_);
    }
}

void PlaneController::SetShield() {
    if (shield) shield->SetActive(isShield);
}

void PlaneController::AddUpLvItem() {
    // At the top level min(4, 3) keeps lv at 3, but SetShoot still runs and starts the level's
    // guns again.
    lv = std::min(lv + 1, kTopGunLevel);
    SetShoot();
}

void PlaneController::AddShield() {
    isShield = true;
    SetShield();
}

void PlaneController::HideGunSets() {
    for (GameObject* set : LvPlayers) {
        // Sets tagged Particles are skipped here, though SetShoot switches them by name like the
        // others.
        if (set && set->tag() != GameTags::Particles) set->SetActive(false);
    }
}

void PlaneController::AddSpreadBulletItem() {
    HideGunSets();
    if (!bulletSpread) return;
    bulletSpread->SetActive(true);
    if (auto* gun = bulletSpread->GetComponent<ShotController>()) gun->StartShotRoutine();
}

void PlaneController::AddLaser() {
    HideGunSets();
    if (laser) laser->SetActive(true);
}

// The laser's own reset runs before its object goes inactive.
void PlaneController::StopLaser() {
    if (!laser) return;
    if (auto* beam = laser->GetComponent<LaserBeam>()) beam->Reset();
    laser->SetActive(false);
}

void PlaneController::AddBoom() {
    if (boomItem) boomItem->SetActive(true);
}

void PlaneController::AddHP() {
    // A full refill, not a step: preHP jumps to HPmax whatever was left, and the bar is redrawn
    // after it so that it shows the new value.
    preHP = HPmax;
    if (UIManager::Instance) UIManager::Instance->SetHealthBarPlayPanel();
}

void PlaneController::ActiveBoom() {
    if (_ExplosionBoom && objectPool) {
        engine().pool().Spawn(
            {.prefab = _ExplosionBoom, .parent = objectPool, .position = objectPool->transform().position()});
    }
    if (boomItem) {
        if (auto* sound = boomItem->GetComponentInParent<AudioSource>()) sound->Play();
        boomItem->SetActive(false);
    }
    // Without a spawner the blast and sound have still played, but no enemy is hit.
    if (!genEnemy) return;
    // Screen-wide: every spawner under the tagged one's parent, not only the tagged one.
    GameObject& spawners = genEnemy->parent() ? *genEnemy->parent() : *genEnemy;
    // The enemies are gathered before the first hit, so whatever HitEnemy does to the hierarchy
    // can't disturb the search.
    bombed_.clear();
    spawners.GetComponentsInChildren(bombed_, false);
    for (EnemyController* enemy : bombed_) enemy->HitEnemy(bombDamage);
}

// --- power-ups -----------------------------------------------------------------------------------

void PlaneController::StartPowerUp(PowerUp kind) {
    // Item and Magnet switch nothing on here; for them only the timer and its bar start.
    switch (kind) {
        case PowerUp::Aim:
            isAim = true;
            break;
        case PowerUp::Spread:
            AddSpreadBulletItem();
            break;
        case PowerUp::Laser:
            AddLaser();
            break;
        case PowerUp::Shield:
            AddShield();
            break;
        case PowerUp::Item:
        case PowerUp::Magnet:
            break;
    }
    // A repeated pick-up replaces the start time and adds nothing: with a duration of 10, starts
    // at 20 and 26 end at 36, not 40.
    powerUp(kind).Start(static_cast<float>(engine().time().time));
    if (UIManager::Instance) UIManager::Instance->ShowPowerUpBar(kind, 1);
}

void PlaneController::AdvanceCountDowns() {
    // One reading of the clock serves every timer, so timers with equal start and duration expire
    // in the same frame.
    const float now = static_cast<float>(engine().time().time);
    for (std::size_t i = 0; i < kPowerUpKinds; ++i) {
        const PowerUpTimer& timer = powerUps[i];
        if (!timer.running()) continue;
        const auto kind = static_cast<PowerUp>(i);
        // The bar is updated before the expiry check, because EndPowerUp hides it and a later
        // update would show it again.
        if (UIManager::Instance) UIManager::Instance->ShowPowerUpBar(kind, timer.Left(now));
        if (timer.Expired(now)) EndPowerUp(kind);
    }
}

// Every expiry but the magnet's brings the level's guns back beside a spread gun or laser that still runs.
void PlaneController::EndPowerUp(PowerUp kind) {
    // Only this kind's timer stops. Item takes the other effects off while their timers count on
    // to their own ends.
    powerUp(kind).Stop();
    if (UIManager::Instance) UIManager::Instance->HidePowerUpBar(kind);
    const bool all = kind == PowerUp::Item;
    if (all || kind == PowerUp::Shield) isShield = false;
    if (all || kind == PowerUp::Aim) isAim = false;
    if ((all || kind == PowerUp::Spread) && bulletSpread) bulletSpread->SetActive(false);
    // The activity check keeps the beam's reset from running on a laser that is already off.
    if ((all || kind == PowerUp::Laser) && laser && laser->activeSelf()) StopLaser();
    // The magnet changes no guns, so it leaves before SetShoot would bring back sets hidden by the
    // spread gun or laser.
    if (kind == PowerUp::Magnet) return;
    SetShoot();
    if (all || kind == PowerUp::Shield) SetShield();
}

// --- damage and death ------------------------------------------------------------------------------

int PlaneController::SpawnerLevel() const {
    // With no spawner the level counts as 0, which adds no bonus power.
    const GenEnemy* spawner = genEnemy ? genEnemy->GetComponent<GenEnemy>() : nullptr;
    return spawner ? spawner->level : 0;
}

void PlaneController::OnTriggerEnter2D(Collider2D& other) {
    GameObject& o = other.gameObject();
    if (o.tag() == GameTags::EnemyBullet) {
        const BulletController* data = o.GetComponent<BulletController>();
        // The division is between integers before the cast: levels 0 to 14 add 0, 15 to 29 add 1,
        // and level 30 adds 2.
        float power = (data ? data->_Power : 0) + static_cast<float>(SpawnerLevel() / kLevelsPerBonusPower);
        OnHit(power);
        // The bullet is released even when a shield absorbed the hit.
        BulletPool::Release(o, false);
    } else if (o.tag() == GameTags::Enemy) {
        if (EnemyController* enemy = o.GetComponentInParent<EnemyController>()) {
            // The ship's damage is taken from the enemy's hit points before the ram lowers them:
            // an enemy with 50 costs the ship 6. The enemy is hurt even if the ship is shielded.
            OnHit(enemy->_Hp / 10 + 1);
            enemy->HitEnemy(ramDamage);
        }
    }
    if (UIManager::Instance) UIManager::Instance->SetHealthBarPlayPanel();
}

void PlaneController::OnHit(float power) {
    if (isShield || Invulnerable()) return;
    if (anim) anim->SetTrigger("isDamage");
    if (auto* shake = GetComponent<ShakeCamera>()) shake->Shake(hitShakePower, hitShakeDuration);
    preHP -= power;
    // Exactly zero is already death, so a hit of 1 ends a life of kFreestyleHP.
    if (preHP <= 0) {
        Die();
        if (Manager::Instance) Manager::Instance->isEndGame = true;
    }
}

bool PlaneController::Invulnerable() const {
    const SessionOptions* options = SessionOptions::Of(engine());
    return options && options->invulnerable;
}

void PlaneController::Die() {
    // Once per life: a second lethal contact in the same step must not start a second explosion
    // (and with it a second game over).
    if (!gameObject().activeInHierarchy()) return;
    if (_ExplosionPrefab) {
        // The handle is kept so that DropDeathExplosion can find this explosion later.
        deathExplosion_ = ObjectBuilder::Instantiate(
                              engine(), {.prefab = _ExplosionPrefab, .position = transform().position()})
                              .handle();
    }
    // Going inactive is also what makes the check at the top turn away a second call in the same
    // life.
    gameObject().SetActive(false);
}

void PlaneController::DropDeathExplosion() {
    // Inactive at once: its watcher must not run again before the destroy at the end of the frame.
    if (GameObject* explosion = deathExplosion_.Get(engine())) {
        explosion->SetActive(false);
        engine().Destroy(*explosion);
    }
    // With the handle cleared, a second call finds nothing to remove.
    deathExplosion_ = {};
}

// --- snapshot --------------------------------------------------------------------------------------

void PlaneController::WriteWeaponSnapshot(nlohmann::json& s) const {
    auto& ship = s["ship"];
    auto& countdowns = ship["countdowns"];
    // Records whether each timer runs, not how much time is left.
    for (std::size_t i = 0; i < kPowerUpKinds; ++i)
        countdowns[kPowerUpNames[i].snapshot] = powerUps[i].running();
    nlohmann::json guns = nlohmann::json::array();
    for (const GameObject* set : LvPlayers) {
        // Lists sets by name only while they are active along with their parents; the particle
        // sets are left out.
        if (set && set->tag() != GameTags::Particles && set->activeInHierarchy()) guns.push_back(set->name);
    }
    ship["guns"] = guns;
    ship["spread"] = bulletSpread && bulletSpread->activeInHierarchy();
    ship["laser"] = laser && laser->activeInHierarchy();
    ship["bomb"] = boomItem && boomItem->activeInHierarchy();
}

}  // namespace sky
