// PlaneController: guns, power-up countdowns, bomb, damage and death.
#include <nlohmann/json.hpp>
#include <string>

#include "enemies/EnemyController.h"
#include "enemies/GenEnemy.h"
#include "flow/Manager.h"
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

void StartShotControllers(GameObject& gunSet) {
    std::vector<ShotController*> guns;
    gunSet.GetComponentsInChildren(guns, false);
    for (ShotController* gun : guns) gun->StartShotRoutine();
}

}  // namespace

void PlaneController::LoadWeapons(ContentReader& r) {
    r.ReadRef("anim", anim);
    r.ReadRefs("LvPlayers", LvPlayers);
    r.ReadTemplate("_ExplosionPrefab", _ExplosionPrefab);
    r.ReadTemplate("_ExplosionBoom", _ExplosionBoom);
    r.ReadRef("objectPool", objectPool);
    r.ReadRef("shield", shield);
    const Bounds duration{.min = 0.01};
    r.Read("isCountDown", isCountDown);
    r.Read("timeItemActive", timeItemActive, duration);
    r.Read("AimtimeItemActive", AimtimeItemActive, duration);
    r.Read("DantoatimeItemActive", DantoatimeItemActive, duration);
    r.Read("LasertimeItemActive", LasertimeItemActive, duration);
    r.Read("ShieldtimeItemActive", ShieldtimeItemActive, duration);
    r.Read("MagnettimeItemActive", MagnettimeItemActive, duration);
}

// --- guns ------------------------------------------------------------------------------------------

void PlaneController::SetShoot() {
    const std::string level = std::to_string(lv);
    for (GameObject* set : LvPlayers) {
        if (!set) continue;
        bool ofLevel = set->name.find(level) != std::string::npos;
        set->SetActive(ofLevel);
        if (ofLevel) StartShotControllers(*set);
    }
}

void PlaneController::SetShield() {
    if (shield) shield->SetActive(isShield);
}

void PlaneController::AddUpLvItem() {
    lv = std::min(lv + 1, 3);
    SetShoot();
}

void PlaneController::AddShield() {
    isShield = true;
    SetShield();
}

void PlaneController::AddAimItem() {
    isAim = true;
}

void PlaneController::HideGunSets() {
    for (GameObject* set : LvPlayers) {
        if (set && set->tag != "Particles") set->SetActive(false);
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
    if (!genEnemy) return;
    // Screen-wide: every spawner under the tagged one's parent, not only the tagged one.
    GameObject& spawners = genEnemy->parent() ? *genEnemy->parent() : *genEnemy;
    std::vector<EnemyController*> enemies;
    spawners.GetComponentsInChildren(enemies, false);
    for (EnemyController* enemy : enemies) enemy->HitEnemy(kBombDamage);
}

// --- countdowns ------------------------------------------------------------------------------------

void PlaneController::AdvanceCountDowns() {
    using Show = void (UIManager::*)(float);
    using Expire = void (PlaneController::*)();
    struct CountDown {
        bool& running;
        float& start;
        float& duration;
        Show show;
        Expire expire;
    };
    const CountDown table[] = {
        {isCountDown, startTime, timeItemActive, &UIManager::ActiveCountDownItem, &PlaneController::Reset},
        {isAimCountDown, AimstartTime, AimtimeItemActive, &UIManager::ActiveCountDownAim,
         &PlaneController::ResetAim},
        {isDantoaCountDown, DantoastartTime, DantoatimeItemActive, &UIManager::ActiveCountDownDantoa,
         &PlaneController::ResetDantoa},
        {isLaserCountDown, LaserstartTime, LasertimeItemActive, &UIManager::ActiveCountDownLaser,
         &PlaneController::ResetLaser},
        {isShieldCountDown, ShieldstartTime, ShieldtimeItemActive, &UIManager::ActiveCountDownShield,
         &PlaneController::ResetShield},
        {isMagnetCountDown, MagnetstartTime, MagnettimeItemActive, &UIManager::ActiveCountDownMagnet,
         &PlaneController::ResetMagnet},
    };
    for (const CountDown& c : table) {
        if (!c.running) continue;
        float now = static_cast<float>(engine().time().time);
        if (UIManager::Instance) (UIManager::Instance->*c.show)(1 - (now - c.start) / c.duration);
        now = static_cast<float>(engine().time().time);
        if (c.duration <= now - c.start) {
            c.running = false;
            (this->*c.expire)();
        }
    }
}

void PlaneController::Reset() {
    if (UIManager::Instance) UIManager::Instance->DeactiveCountDownItem();
    isShield = false;
    isAim = false;
    if (bulletSpread) bulletSpread->SetActive(false);
    if (laser && laser->activeSelf()) StopLaser();
    SetShoot();
    SetShield();
}

void PlaneController::ResetAim() {
    if (UIManager::Instance) UIManager::Instance->DeactiveCountDownAim();
    isAim = false;
    SetShoot();
}

void PlaneController::ResetDantoa() {
    if (UIManager::Instance) UIManager::Instance->DeactiveCountDownDantoa();
    if (bulletSpread) bulletSpread->SetActive(false);
    SetShoot();
}

void PlaneController::ResetLaser() {
    if (UIManager::Instance) UIManager::Instance->DeactiveCountDownLaser();
    if (laser && laser->activeSelf()) StopLaser();
    SetShoot();
}

void PlaneController::ResetShield() {
    if (UIManager::Instance) UIManager::Instance->DeactiveCountDownShield();
    isShield = false;
    SetShoot();
    SetShield();
}

void PlaneController::ResetMagnet() {
    if (UIManager::Instance) UIManager::Instance->DeactiveCountDownMagnet();
}

// --- damage and death ------------------------------------------------------------------------------

int PlaneController::SpawnerLevel() const {
    const GenEnemy* spawner = genEnemy ? genEnemy->GetComponent<GenEnemy>() : nullptr;
    return spawner ? spawner->level : 0;
}

void PlaneController::OnTriggerEnter2D(Collider2D& other) {
    GameObject& o = other.gameObject();
    if (o.tag == "EnemyBullet") {
        const BulletController* data = o.GetComponent<BulletController>();
        float power = (data ? data->_Power : 0) + static_cast<float>(SpawnerLevel() / kLevelsPerBonusPower);
        OnHit(power);
        BulletPool::Release(o, false);
    } else if (o.tag == "Enemy") {
        if (EnemyController* enemy = o.GetComponentInParent<EnemyController>()) {
            OnHit(enemy->_Hp / 10 + 1);
            enemy->HitEnemy(kRamDamage);
        }
    }
    if (UIManager::Instance) UIManager::Instance->SetHealthBarPlayPanel();
}

void PlaneController::OnHit(float power) {
    if (isShield) return;
    if (anim) anim->SetTrigger("isDamage");
    if (auto* shake = GetComponent<ShakeCamera>()) shake->Shake(kHitShakePower, kHitShakeDuration);
    preHP -= power;
    if (preHP <= 0) {
        Die();
        if (Manager::Instance) Manager::Instance->isEndGame = true;
    }
}

void PlaneController::Die() {
    // Once per life: a second lethal contact in the same step must not start a second explosion
    // (and with it a second game over).
    if (!gameObject().activeInHierarchy()) return;
    if (_ExplosionPrefab) {
        deathExplosion_ = ObjectBuilder::Instantiate(
                              engine(), {.prefab = _ExplosionPrefab, .position = transform().position()})
                              .handle();
    }
    gameObject().SetActive(false);
}

void PlaneController::DropDeathExplosion() {
    // Inactive at once: its watcher must not run again before the destroy at the end of the frame.
    if (GameObject* explosion = deathExplosion_.Get(engine())) {
        explosion->SetActive(false);
        engine().Destroy(*explosion);
    }
    deathExplosion_ = {};
}

// --- snapshot --------------------------------------------------------------------------------------

void PlaneController::WriteWeaponSnapshot(nlohmann::json& s) const {
    auto& ship = s["ship"];
    ship["countdowns"] = {{"item", isCountDown},         {"aim", isAimCountDown},
                          {"dantoa", isDantoaCountDown}, {"laser", isLaserCountDown},
                          {"shield", isShieldCountDown}, {"magnet", isMagnetCountDown}};
    nlohmann::json guns = nlohmann::json::array();
    for (const GameObject* set : LvPlayers) {
        if (set && set->tag != "Particles" && set->activeInHierarchy()) guns.push_back(set->name);
    }
    ship["guns"] = guns;
    ship["spread"] = bulletSpread && bulletSpread->activeInHierarchy();
    ship["laser"] = laser && laser->activeInHierarchy();
    ship["bomb"] = boomItem && boomItem->activeInHierarchy();
}

}  // namespace sky
