#include "enemies/BossController.h"

#include <algorithm>

#include "enemies/Drops.h"
#include "enemies/EnemyController.h"
#include "enemies/GenEnemy.h"
#include "flow/GameTags.h"
#include "platform/Camera.h"
#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/ObjectPool.h"
#include "platform/TweenManager.h"
#include "playfield/Item.h"
#include "ship/PlaneController.h"

namespace sky {
namespace {
constexpr int kForceXMin = -12, kForceXMax = 12;
constexpr float kExplosionHalfWidth = 2.5f, kExplosionHalfHeight = 4.5f;

std::vector<EnemyController*> PartsOf(const GameObject& boss, bool includeInactive) {
    std::vector<EnemyController*> parts;
    boss.GetComponentsInChildren(parts, includeInactive);
    return parts;
}
}  // namespace

BossController::BossController() {
    Expose("ActiveBoss", [this] { ActiveBoss(); });
    Expose("ChildCanMove", [this] { StartCoroutine(ChildCanMove()); });
    Expose("Die", [this] { Die(); });
}

void BossController::Load(ContentReader& r) {
    r.Read("point", point, {.min = 0});
    r.Read("maxHp", maxHp, {.min = 1});
    r.Read("hp", hp, {.min = 0});
    r.ReadTemplate("item", item);
    r.ReadTemplate("coin", coin);
    r.Read("countCoin", countCoin, {.min = 0, .max = 200});
    r.Read("isMove", isMove);
    r.Read("isRotate", isRotate);
    r.Read("speedRotate", speedRotate, {.min = 0.01});
    r.Read("speedMove", speedMove);
    r.ReadTemplate("explosion", explosion);
    r.Read("entryDuration", entryDuration, {.min = 0});
    r.Read("stayPoint", stayPoint);
    r.Read("partDelay", partDelay, {.min = 0});
    r.Read("partLap", partLap, {.min = 0.01});
    if (countCoin > 0 && !coin) r.Fail("coin", "is needed to throw countCoin coins");
    hpStep_ = hp;
}

void BossController::Awake() {
    objectPool = engine().FindWithTag(GameTags::ObjectPool);
    const Camera::Extents e = Camera::VisibleWorld(engine());
    height = e.height;
    width = e.width;
}

float BossController::StartHp(float maxHp, float step, int level) {
    return maxHp + step * kGrowthPerTenLevels * static_cast<float>(level / 10);
}

void BossController::OnEnable() {
    GameObject* parent = gameObject().parent();
    genEnemy = parent ? parent->GetComponent<GenEnemy>() : nullptr;
    path = genEnemy ? genEnemy->listPath : std::vector<Vector3>{};
    // Every life grows by the editor's step, so a boss taken from the pool again is as strong as a new one.
    _Hp = StartHp(maxHp, hpStep_, genEnemy ? genEnemy->level : 0);
    hp = _Hp;
    if (!isMove) {
        ActiveBoss();
        return;
    }
    savePos = (speedMove > 0 && !path.empty()) ? path[0] : stayPoint;
    if (genEnemy) savePos.y = std::min(savePos.y, genEnemy->bossCeiling);  // clear of the HUD
    transform().SetPosition({0, height / 2 + kEntryMargin, 0});
    engine().tweens().Move(transform(), savePos, entryDuration).SetEase(Ease::Linear).OnComplete([this] {
        ActiveBoss();
    });
}

void BossController::ActiveBoss() {
    if (!Laps() || path.empty()) {
        StartCoroutine(ChildCanMove());
        return;
    }
    engine()
        .tweens()
        .Path(transform(), path, speedMove, PathType::Linear, PathMode::Full3D,
              EnemyController::kPathResolution)
        .SetLoops(-1)
        .SetEase(Ease::Linear);
    if (isRotate) engine().tweens().Spin(transform(), 360, speedRotate);
}

Routine BossController::ChildCanMove() {
    // The parts set off one after the other and follow each other along the path. A boss that starts
    // this as it is activated runs before its parts are: they are looked at again as each one's turn comes.
    std::vector<ObjectHandle> parts;
    for (EnemyController* part : PartsOf(gameObject(), true)) parts.push_back(part->gameObject().handle());
    for (ObjectHandle handle : parts) {
        co_await WaitSeconds(partDelay);
        GameObject* o = handle.Get(engine());
        auto* part = o ? o->GetComponent<EnemyController>() : nullptr;
        if (part && part->isActiveAndEnabled()) part->Move(partLap);
    }
}

void BossController::OnDisable() {
    // An entry cut short must not finish into the next life.
    engine().tweens().Kill(transform());
    if (Laps()) return;
    // The next life finds the parts in their template places.
    for (EnemyController* part : PartsOf(gameObject(), true)) {
        engine().tweens().Kill(part->transform());
        part->transform().localPosition = part->templatePosition();
    }
}

Vector3 BossController::ExplosionPos() const {
    if (isMove) return transform().position();
    const auto parts = PartsOf(gameObject(), true);
    const size_t n = parts.size(), middle = n / 2 + 1;
    if (middle >= n) return {0, 0, 0};
    Vector3 p = parts[middle]->transform().position();
    p.x = math::Clamp(p.x, -kExplosionHalfWidth, kExplosionHalfWidth);
    p.y = math::Clamp(p.y, -kExplosionHalfHeight, kExplosionHalfHeight);
    return p;
}

bool BossController::LastBossAlive() const {
    return engine().FindObjectsOfType<BossController>().size() == 1;
}

void BossController::Die() {
    // Hits of the same step after the fatal one find the boss already gone.
    if (!isActiveAndEnabled()) return;
    if (item && LastBossAlive()) {
        // Made outright (destroyed once picked up), from the instances prepared for it when there are.
        GameObject& reward = engine().pool().TakeOut({.prefab = item, .position = ExplosionPos()});
        const auto* kind = reward.GetComponent<Item>();
        if (kind && kind->id == kLargeCoin) Drops::Push(engine(), reward, kForceXMin, kForceXMax);
    }
    if (explosion) {
        engine().pool().Spawn(
            {.prefab = explosion, .parent = gameObject().parent(), .position = ExplosionPos()});
    }
    for (int i = 0; i < countCoin; ++i) {
        GameObject& c =
            engine().pool().Spawn({.prefab = coin, .parent = objectPool, .position = ExplosionPos()});
        Drops::Push(engine(), c, kForceXMin, kForceXMax);
    }
    engine().pool().Recycle(gameObject());
    if (PlaneController::Instance) PlaneController::Instance->AddCoin(point);
}

}  // namespace sky
