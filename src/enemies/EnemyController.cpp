/*
 * Runs an enemy's life from activation to its return to the pool, either as a wave enemy with its
 * own hit points or as a boss part that passes damage to its BossController. OnEnable resets the
 * reused object, finds its owner and starts the movement. Tween callbacks then carry it on: a
 * flight ends in EnemyDie, or for a formation goes through ToLine, Fall and a dive first. Hits
 * arrive through OnTriggerEnter2D and HitEnemy, and EnemyDie pays out only when the hit points are
 * gone.
 */
#include "enemies/EnemyController.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "enemies/BossController.h"
#include "enemies/DataEnemy.h"
#include "enemies/Drops.h"
#include "enemies/GenEnemy.h"
#include "flow/GameTags.h"
#include "platform/Camera.h"
#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/ObjectPool.h"
#include "platform/Resources.h"
#include "platform/TweenManager.h"
#include "platform/emitter/BulletPool.h"
#include "platform/emitter/ShotController.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/ParticleSystem.h"
#include "playfield/BulletController.h"
#include "ship/PlaneController.h"

namespace sky {
namespace {
// Draws 0…99 that drop Item[0] … Item[7]: 1 % each.
constexpr std::array<int, EnemyController::kDropItems> kDropDraws = {0, 9, 15, 26, 34, 40, 48, 58};
// Drops::Push leaves out the upper end, so the sideways force is a whole number from -5 to 4.
constexpr int kDropForceXMin = -5, kDropForceXMax = 5;
constexpr float kSlotTurn = -90.0f;  // degrees: the formation faces sideways while it waits

void StartShooting(const GameObject& o) {
    for (const auto& c : o.components()) {
        // Only an exact type match counts, which is what makes the static_cast valid. Guns on
        // child objects are not looked at here.
        if (c->typeKey() == &typeid(ShotController)) static_cast<ShotController&>(*c).StartShotRoutine();
    }
}
}  // namespace

EnemyController::EnemyController() {
    Expose("EnemyDie", [this] { EnemyDie(); });
    Expose("ToLine", [this] { ToLine(); });
    Expose("Fall", [this] { Fall(); });
    ExposeFloat("HitEnemy", [this](float power) { HitEnemy(power); });
    ExposeFloat("Move", [this](float d) { Move(d); });
    // Exposed methods take a float, so the waypoint index is converted back to a whole number.
    ExposeFloat("OnReachWayPoint", [this](float i) { OnReachWayPoint(static_cast<int>(i)); });
}

void EnemyController::Load(ContentReader& r) {
    r.Read("spriteEnemy", spriteEnemy);
    for (const auto& s : spriteEnemy) {
        if (!r.engine().resources().Exists("sprites/" + s + ".svg"))
            r.Fail("spriteEnemy", "no sprite '" + s + "'");
    }
    r.Read("point", point, {.min = 0});
    r.Read("canMove", canMove);
    r.ReadEnum("typePath", typePath,
               {{"none", TypePath::none}, {"line", TypePath::line}, {"path", TypePath::path}});
    r.Read("maxHp", maxHp, {.min = 0});
    r.Read("_Hp", _Hp, {.min = 0});
    r.Read("isChildOfBoss", isChildOfBoss);
    r.Read("isRotate", isRotate);
    r.Read("speedRotate", speedRotate, {.min = 0.01});
    r.Read("countCoin", countCoin, {.min = 0, .max = 100});
    r.ReadTemplate("coin", coin);
    r.ReadTemplate("explosion", explosion);
    r.ReadTemplate("explosionBulletPlayer", explosionBulletPlayer);
    r.ReadTemplates("Item", Item);
    r.Read("IsMeteor", IsMeteor);
    r.ReadRef("MeteorImg", MeteorImg);
    r.Read("slotFlight", slotFlight, {.min = 0});
    r.Read("slotWait", slotWait, {.min = 0});
    r.Read("diveDuration", diveDuration, {.min = 0});
    // DropFor answers with a slot from 0 to 7, so a shorter table would leave some draws without
    // an entry.
    if (!Item.empty() && Item.size() != kDropItems)
        r.Fail("Item", "the drop table needs eight templates, or none");
    if (countCoin > 0 && !coin) r.Fail("coin", "is needed to throw countCoin coins");
    // OnEnable indexes spriteEnemy with a draw from 0 to 2 and relies on this check.
    if (IsMeteor && spriteEnemy.size() < 3) r.Fail("spriteEnemy", "a meteor picks one of three pictures");
    if (IsMeteor) r.Require("MeteorImg");
    // A boss part may have none, because its hits are taken from the boss.
    if (!isChildOfBoss && maxHp <= 0) r.Fail("maxHp", "an enemy needs hit points");
}

void EnemyController::Awake() {
    objectPool = engine().FindWithTag(GameTags::ObjectPool);
    const Camera::Extents e = Camera::VisibleWorld(engine());
    height = e.height;
    width = e.width;
    // BossController::OnDisable puts the parts of a staying boss back here for the next life.
    templatePosition_ = transform().localPosition;
}

// --- activation -------------------------------------------------------------------------------------

void EnemyController::OnEnable() {
    // Later steps append to this list, so points left from an earlier life would be flown first.
    listPath.clear();
    if (IsMeteor && MeteorImg)
        Drops::SetSprite(*MeteorImg, spriteEnemy[static_cast<size_t>(engine().random().Range(0, 3))]);
    if (MeteorImg) SpinMeteor();
    if (isChildOfBoss) {
        ActivateBossPart();
    } else {
        ActivateWaveEnemy();
    }
    if (isRotate) engine().tweens().Spin(transform(), 360, speedRotate);
    // Must follow the activation above, which sets genEnemy. It is null for boss parts, so they
    // wait until the boss calls Move on them.
    if (canMove && typePath != TypePath::none && genEnemy) Move(genEnemy->speedMove);
}

void EnemyController::SpinMeteor() {
    Transform& img = MeteorImg->transform();
    // The picture has its own transform, which OnDisable does not cover, so a spin left from the
    // last life is ended here.
    engine().tweens().Kill(img);
    const float turn = engine().random().Range(0, 2) == 0 ? 360.0f : -360.0f;
    // 5 to 8 whole seconds, as the upper end is left out.
    const float seconds = static_cast<float>(engine().random().Range(5, 9));
    engine().tweens().Spin(img, turn, seconds);
}

void EnemyController::ActivateWaveEnemy() {
    boss_ = nullptr;
    GameObject* parent = gameObject().parent();
    genEnemy = parent ? parent->GetComponentInParent<GenEnemy>() : nullptr;
    _Hp = maxHp;
    if (!genEnemy) return;  // placed in a scene by hand: no wave to follow
    const int level = genEnemy->level;
    const DataEnemy* data = genEnemy->data;
    // A level beyond the lists keeps the template's picture.
    if (data && level < static_cast<int>(data->path.size())) {
        const auto k = static_cast<size_t>(level);
        const auto look = static_cast<size_t>(data->typePath[k]);
        // A path flier shows the look of its placement mode, where the template has one.
        if (data->path[k] != -1 && look < spriteEnemy.size() && gameObject().childCount() > 0) {
            Drops::SetSprite(*gameObject().GetChild(0), spriteEnemy[look]);
        }
    }
    // Grows by a third of maxHp per ten full levels, with level counted from 0: maxHp 30 at level
    // 25 gives 30 + 10 * 2 = 50.
    _Hp = maxHp + (maxHp / 3) * static_cast<float>(level / 10);
    // ToLine later turns this number into the enemy's place in the formation.
    if (genEnemy->isQueue) index = genEnemy->index;
    StartShooting(gameObject());
}

void EnemyController::ActivateBossPart() {
    // A null genEnemy is what keeps the wave and formation branches from applying to a boss part.
    genEnemy = nullptr;
    GameObject* parent = gameObject().parent();
    boss_ = parent ? parent->GetComponent<BossController>() : nullptr;
    if (!boss_) return;
    // Copies what the boss's OnEnable put in its path, so the boss has to be activated before its
    // parts.
    listPath.insert(listPath.end(), boss_->path.begin(), boss_->path.end());
    // The boss's whole arsenal opens fire as it enters.
    shots_.clear();
    boss_->gameObject().GetComponentsInChildren(shots_);
    for (ShotController* s : shots_) s->StartShotRoutine();
}

// Makes room ahead of use so that paths and dives need not grow their vectors in flight. Only boss
// parts fill shots_.
void EnemyController::Reserve(std::size_t pathPoints, std::size_t guns, float worldHeight) {
    listPath.reserve(pathPoints);
    dive_.reserve(DiveLength(worldHeight / 2 + kExitMargin, worldHeight));  // from just above the top
    if (isChildOfBoss) shots_.reserve(guns);
}

void EnemyController::OnDisable() {
    // The completion callbacks hold `this`: one left running could move or recycle the object in
    // its next life.
    engine().tweens().Kill(transform());
}

// --- movement ---------------------------------------------------------------------------------------

void EnemyController::Move(float d) {
    // `d` is a duration in seconds even when it comes from speedMove: 6 means six seconds for the
    // whole way, so a larger value flies slower.
    switch (typePath) {
        case TypePath::line:
            engine()
                .tweens()
                .MoveY(transform(), -height / 2 - kExitMargin, d)
                .SetEase(Ease::Linear)
                .OnComplete([this] { EnemyDie(); });
            break;
        case TypePath::path:
            FlyPath(d);
            break;
        default:
            break;
    }
}

bool EnemyController::Formation() const {
    return genEnemy && genEnemy->isQueue;
}

void EnemyController::FlyPath(float d) {
    if (!isChildOfBoss && genEnemy) {
        // The trail shows on ordinary waves only; a trail on the enemy's own object stays as it is.
        auto* trail = gameObject().GetComponentInChildren<ParticleSystem>(true);
        if (trail && &trail->gameObject() != &gameObject()) trail->gameObject().SetActive(!Formation());
        // The points must be copied before the spawner's list is cleared, because this enemy flies
        // its own copy.
        listPath.insert(listPath.end(), genEnemy->listPath.begin(), genEnemy->listPath.end());
        genEnemy->ClearListPath();
    }
    if (listPath.empty()) return;  // the wave check forbids path fliers without a path
    Tween& t = engine()
                   .tweens()
                   .Path(transform(), listPath, d, PathType::CatmullRom, PathMode::TopDown2D, kPathResolution)
                   .SetEase(Ease::Linear)
                   .SetLookAt(kLookAhead);
    // While a boss lives the fliers circle their paths instead of leaving.
    if (engine().FindObjectOfType<BossController>()) {
        // Tested before the formation case, so formation enemies circle too while a boss lives.
        // The choice is made once, at take-off.
        t.SetLoops(-1);
    } else if (Formation()) {
        t.OnComplete([this] { ToLine(); });
    } else {
        t.OnComplete([this] { EnemyDie(); });
    }
}

// `row` is the number of columns and must be at least 2, or the spacing divides by zero. With w 5,
// h 10, row 4 and top 1 the spacing is 4/3: index 0 sits at (-2, 4), and index 5, second column of
// the second row, at about (-0.67, 3).
Vector3 EnemyController::SlotPosition(int index, int row, float w, float h, float top) {
    // Four columns across the screen 0.5 in from the edges, rows one unit apart from `top` below the top
    // edge.
    const float spacing = (w - 1) / static_cast<float>(row - 1);
    return {spacing * static_cast<float>(index % row) + 0.5f - w / 2,
            h / 2 - top - static_cast<float>(index / row), 0};
}

void EnemyController::ToLine() {
    posOfQueue = SlotPosition(index, row, width, height, genEnemy ? genEnemy->formationTop : 1);
    // Move and turn run side by side for the same time, and only the move carries the callback, so
    // Fall starts once.
    engine().tweens().Move(transform(), posOfQueue, slotFlight).OnComplete([this] { Fall(); });
    engine().tweens().Rotate(transform(), kSlotTurn, slotFlight, RotateMode::Fast);
}

void EnemyController::Fall() {
    StartCoroutine(Falling());
    // The dive uses dive_ instead. With this list empty, OnReachWayPoint returns early and leaves
    // the turning to the dive's look-ahead.
    listPath.clear();
}

// Two units down per step until below the exit.
std::size_t EnemyController::DiveLength(float y, float h) {
    const float exitY = -h / 2 - kExitMargin;
    // Counts the start point as well: from y 5 to an exit at -6 there are ceil(5.5) = 6 steps, so
    // 7 points. A start below the exit gives 1.
    return static_cast<std::size_t>(std::max(0.0f, std::ceil((y - exitY) / 2))) + 1;
}

void EnemyController::DivePoints(Vector3 p, float h, std::vector<Vector3>& points) {
    const float exitY = -h / 2 - kExitMargin;
    // Sized once, so a reused enemy's dive allocates nothing.
    points.reserve(DiveLength(p.y, h));
    points.assign(1, p);
    // Odd steps go one unit left and even ones back right, so from x 0 the dive swings 0, -1, 0,
    // -1. The last point is the first at or below the exit.
    for (int step = 1; points.back().y > exitY; ++step) {
        const Vector3 prev = points.back();
        points.push_back({prev.x + (step % 2 == 1 ? -1.0f : 1.0f), prev.y - 2, prev.z});
    }
}

Routine EnemyController::Falling() {
    co_await WaitSeconds(slotWait);
    // The position is read after the wait, so the dive begins where the enemy is at that moment.
    DivePoints(transform().position(), height, dive_);
    engine()
        .tweens()
        .Path(transform(), dive_, diveDuration, PathType::CatmullRom, PathMode::TopDown2D, kPathResolution)
        .SetEase(Ease::Linear)
        .SetLookAt(kLookAhead)
        .OnComplete([this] { EnemyDie(); });
}

// Direction from vec1 to vec2 in degrees, counted from the +x axis. acos only covers 0 to 180, so
// the sign comes from comparing y: straight down gives -90.
float EnemyController::TinhGoc(Vector3 vec2, Vector3 vec1) {
    const Vector2 d = vec2.xy() - vec1.xy();
    // Coinciding points have no direction and would divide by zero below, so they give 0.
    const float len = d.Length();
    if (len < 1e-15f) return 0;
    // Rounding can push the quotient just past 1, where acos would return NaN, hence the clamp.
    const float angle = std::acos(math::Clamp(d.x / len, -1, 1)) * kRad2Deg;
    return vec2.y < vec1.y ? -angle : angle;
}

void EnemyController::OnReachWayPoint(int i) {
    // The last point has no successor to face, and a spinning enemy keeps its spin.
    if (isRotate || i < 0 || static_cast<size_t>(i) + 1 >= listPath.size()) return;
    const float a = TinhGoc(listPath[static_cast<size_t>(i) + 1], listPath[static_cast<size_t>(i)]);
    // Adding 90 makes straight down (-90) the unturned pose, while flying right (0) turns it by
    // 90.
    engine().tweens().LocalRotate(transform(), a + 90, kTurnDuration);
}

// --- damage -----------------------------------------------------------------------------------------

void EnemyController::OnTriggerEnter2D(Collider2D& other) {
    GameObject& bullet = other.gameObject();
    if (bullet.tag() != GameTags::PlayerBullet) return;
    // Position and power are read before the release, after which the pool owns the bullet.
    const Vector3 at = bullet.transform().position();
    const auto* data = bullet.GetComponent<BulletController>();
    // A bullet without a BulletController is still used up, but does no damage.
    const float power = data ? data->_Power : 0;
    BulletPool::Release(bullet);
    // A bullet reading the origin was already back in its pool: it does nothing.
    if (at.Length() < 1e-5f) return;
    if (explosionBulletPlayer)
        engine().pool().Spawn({.prefab = explosionBulletPlayer, .parent = objectPool, .position = at});
    HitEnemy(power);
}

void EnemyController::HitEnemy(float power) {
    // Several hits can arrive in one step: only the first kill counts.
    if (!isActiveAndEnabled()) return;
    if (isChildOfBoss) {
        if (!boss_) return;
        // All parts draw on the boss's one pool of hit points, so a hit on any of them can finish
        // it.
        boss_->hp -= power;
        if (boss_->hp <= 0) boss_->Die();
        return;
    }
    _Hp -= power;
    if (_Hp <= 0) EnemyDie();
}

void EnemyController::EnemyDie() {
    // An enemy that flew out with hit points left skips this block and is recycled without
    // explosion, loot or score.
    if (_Hp <= 0) {
        const Vector3 at = transform().position();
        if (explosion) engine().pool().Spawn({.prefab = explosion, .parent = objectPool, .position = at});
        DropItem(at);
        ThrowCoins(at);
        if (PlaneController::Instance) PlaneController::Instance->AddCoin(point);
    }
    engine().tweens().Kill(transform());
    // Last, because the object is back in the pool from here on.
    engine().pool().Recycle(gameObject());
}

// Draw 15 gives slot 2. The 92 draws that are not in the table give -1, which means no drop.
int EnemyController::DropFor(int draw) {
    for (size_t i = 0; i < kDropDraws.size(); ++i) {
        if (draw == kDropDraws[i]) return static_cast<int>(i);
    }
    return -1;
}

void EnemyController::DropItem(Vector3 at) {
    // The draw is made even when the template has no drop table, so the random sequence does not
    // depend on it.
    const int i = DropFor(engine().random().Range(0, 100));
    if (i < 0 || static_cast<size_t>(i) >= Item.size() || !Item[static_cast<size_t>(i)]) return;
    GameObject& item =
        engine().pool().Spawn({.prefab = Item[static_cast<size_t>(i)], .parent = objectPool, .position = at});
    Drops::Push(engine(), item, kDropForceXMin, kDropForceXMax);
}

void EnemyController::ThrowCoins(Vector3 at) {
    for (int i = 0; i < countCoin; ++i) {
        // Load guarantees a coin template whenever countCoin is above 0.
        GameObject& c = engine().pool().Spawn({.prefab = coin, .parent = objectPool, .position = at});
        // Look and push both draw random numbers, so swapping them would change the outcome for
        // the same random sequence.
        Drops::PickCoinLook(engine(), c);
        Drops::Push(engine(), c, kDropForceXMin, kDropForceXMax);
    }
}

}  // namespace sky
