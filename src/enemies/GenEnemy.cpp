/*
 * Runs one spawner's release routine, chosen by the stored mode. In Classic, the paired spawners
 * share progress through `genEnemys`: they start a level together, each counts down its own
 * record, and they move on once both counts are spent and the field is empty. For each release the
 * spawner first fills in its public fields (`index`, `listPath`, `speedMove`) and then spawns the
 * enemy as its child. Freestyle needs no pairing and simply repeats timed random releases.
 */
#include "enemies/GenEnemy.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "enemies/DataEnemy.h"
#include "enemies/EnemyController.h"
#include "enemies/Path.h"
#include "enemies/WaveContentCheck.h"
#include "flow/Manager.h"
#include "flow/PrefKeys.h"
#include "flow/SessionOptions.h"
#include "flow/UIManager.h"
#include "platform/Camera.h"
#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/ObjectPool.h"
#include "platform/Resources.h"

namespace sky {

GenEnemy::GenEnemy() {
    // Invoke and CancelInvoke below use this same string, so the names must change together.
    Expose("CallSetupEnemy", [this] { CallSetupEnemy(); });
    Expose("ClearListPath", [this] { ClearListPath(); });
    Expose("DestroyAllChildren", [this] { DestroyAllChildren(); });
}

void GenEnemy::Load(ContentReader& reader) {
    reader.Require("data");
    reader.Require("path");
    reader.Require("enemy");
    reader.ReadTemplates("enemy", enemy);
    reader.ReadTemplates("enemyFreestyle", enemyFreestyle);
    reader.Read("level", level, {.min = 0});
    reader.ReadRef("path", path);
    reader.Read("formationTop", formationTop, {.min = 0.5});
    reader.Read("bossCeiling", bossCeiling);
    reader.Read("sharedBossSqueeze", sharedBossSqueeze, {.min = 0, .max = 1});
    reader.Read("freestyleInterval", freestyleInterval, {.min = 0.1});
    reader.Read("freestyleStartSpeed", freestyleStartSpeed, {.min = 0.01});
    reader.Read("freestyleMinSpeed", freestyleMinSpeed, {.min = 0.01});
    reader.Read("freestyleRamp", freestyleRamp, {.min = 1});
    Engine& engine = reader.engine();
    // The returned text is the error message. The content check runs here because it needs `data`,
    // which is set only when this reference is resolved.
    reader.DeferRef("data", [this, &engine](GameObject* o) -> std::string {
        data = o ? o->GetComponent<DataEnemy>(ComponentMatch::Derived) : nullptr;
        if (!data) return "the referenced object has no DataEnemy_Right or DataEnemy_Left";
        // The table and the templates must fit together before any wave starts.
        return WaveContentCheck::Check(engine, *this, data->firstRecord());
    });
}

void GenEnemy::Awake() {
    const Camera::Extents e = Camera::VisibleWorld(engine());
    height = e.height;
    width = e.width;
}

void GenEnemy::OnEnable() {
    // A quick off-and-on must not leave two starts pending.
    CancelInvoke("CallSetupEnemy");
    Invoke("CallSetupEnemy", kStartDelay);
}

void GenEnemy::OnDisable() {
    CancelInvoke("CallSetupEnemy");
}

bool GenEnemy::isRight() const {
    return transform().position().x > 0;
}

// Reads the template's JSON, so no boss has to be spawned to find out. Record id 0 means a random
// ordinary enemy and is never taken for a boss, and a level outside the table gives false.
bool GenEnemy::ReleasesBoss(int lv) const {
    if (!data || lv < 0 || static_cast<size_t>(lv) >= data->idEnemy.size()) return false;
    const auto id = static_cast<size_t>(data->idEnemy[static_cast<size_t>(lv)]);
    if (id == 0 || id >= enemy.size() || !enemy[id]) return false;
    const auto components = enemy[id]->root.find("components");
    if (components == enemy[id]->root.end() || !components->is_array()) return false;
    // Compared in place: a copied type name longer than the short-string buffer would allocate.
    return std::any_of(components->begin(), components->end(), [](const nlohmann::json& c) {
        const auto type = c.find("type");
        return type != c.end() && type->is_string() &&
               type->get_ref<const std::string&>() == "BossController";
    });
}

// Caps the height first, then shifts and narrows x only when every one of several spawners
// releases a boss. With width 6 and a squeeze of 0.5, the right spawner moves x = 1 to 1.5 + 0.5 =
// 2, the left one to -1.5 + 0.5 = -1.
void GenEnemy::FitBossPath(std::vector<Vector3>& points) const {
    const bool shared =
        genEnemys.size() > 1 && std::all_of(genEnemys.begin(), genEnemys.end(),
                                            [this](const GenEnemy* g) { return g->ReleasesBoss(level); });
    const float side = (isRight() ? 1.0f : -1.0f) * width / 4;
    for (Vector3& p : points) {
        p.y = std::min(p.y, bossCeiling);
        if (shared) p.x = side + p.x * sharedBossSqueeze;
    }
}

void GenEnemy::CallSetupEnemy() {
    // A spawner switched off runs no routine (a start by name must not revive it).
    if (!isActiveAndEnabled()) return;
    genEnemys.clear();
    gameObject().root().GetComponentsInChildren(genEnemys);
    // Ends a routine left from an earlier start, so that two never release side by side.
    StopAllCoroutines();
    // A spawner without its wave content (a scene built in code) has nothing to release.
    if (Read(engine().prefs(), PrefKeys::Mode) != 0) {
        // The endless routine draws an index from 0 to 3, so it needs at least four templates.
        if (enemyFreestyle.size() >= 4) StartCoroutine(SetupEnemy2());
    } else if (data && path) {
        if (const SessionOptions* options = SessionOptions::Of(engine()))
            level = std::max(level, options->startLevel);
        StartCoroutine(SetupEnemy());
    }
}

// Both buffers are reserved because a path is built in `placed_` and then appended to `listPath`.
void GenEnemy::ReservePoints(std::size_t points) {
    listPath.reserve(points);
    placed_.reserve(points);
}

void GenEnemy::ClearListPath() {
    listPath.clear();
}

void GenEnemy::DestroyAllChildren() {
    StopAllCoroutines();
    // Instances the pool keeps for reuse are not the run's: they wait for the next one.
    for (const auto& child : gameObject().children()) {
        if (!engine().pool().IsKept(*child)) engine().Destroy(*child);
    }
    ClearListPath();
}

// --- wave routine (Classic) -------------------------------------------------------------------------

Routine GenEnemy::SetupEnemy() {
    // The outer loop plays one level per pass, the inner one makes one release per pass. The
    // spawner that finishes first raises its level and waits here. Its count stays at zero until
    // the other catches up, so the other still sees the level as spent and can finish it too.
    for (;;) {
        // Both spawners play the same level.
        co_await WaitUntil(
            [this] { return genEnemys.size() < 2 || genEnemys[0]->level == genEnemys[1]->level; });
        if (!StartLevel()) co_return;
        co_await WaitSeconds(kLevelStartPause);
        // The game may have ended during the pause.
        if (Manager::Instance && Manager::Instance->isEndGame) co_return;
        for (;;) {
            // The sum covers all spawners, so one whose own count is spent keeps pausing and
            // checking until the others are done.
            if (Remaining() < 1) {
                co_await WaitUntil([this] { return NoEnemyLeft(); });
                ++level;
                ClearListPath();
                break;
            }
            if (count > 0) ReleaseEnemy();
            co_await WaitSeconds(data->timeDelay[static_cast<size_t>(level)]);
            // A release appends its points, so without this the next enemy's path would begin with
            // the previous one's.
            ClearListPath();
        }
    }
}

// Loads this spawner's record for the level. Past the end of the table it marks the game as ended
// and reports the win, and the false result ends the routine.
bool GenEnemy::StartLevel() {
    if (level < static_cast<int>(data->count.size())) {
        const auto k = static_cast<size_t>(level);
        count = data->count[k];
        speedMove = data->speedMove[k];
        isQueue = data->isQueue[k];
        if (UIManager::Instance) UIManager::Instance->OnCompleteLevel();
        return true;
    }
    if (Manager::Instance) Manager::Instance->isEndGame = true;
    if (UIManager::Instance) UIManager::Instance->OnWinGame();
    return false;
}

int GenEnemy::Remaining() const {
    int remaining = 0;
    for (const GenEnemy* g : genEnemys) remaining += g->count;
    return remaining;
}

// Searches from the common parent, so enemies of the other spawner also hold back the next level.
bool GenEnemy::NoEnemyLeft() const {
    const GameObject* common = gameObject().parent() ? gameObject().parent() : &gameObject();
    for (const EnemyController* e : engine().FindObjectsOfType<EnemyController>()) {
        if (e->gameObject().IsChildOf(*common)) return false;
    }
    return true;
}

void GenEnemy::ReleaseEnemy() {
    const auto k = static_cast<size_t>(level);
    const int id = data->idEnemy[k];
    const Template* prefab = enemy[static_cast<size_t>(id != 0 ? id : engine().random().Range(0, 2))];
    const int n = data->count[k] - count;
    // The left spawner hands out even numbers and the right one odd, so their formation slots
    // never coincide. With 5 in the record and 3 still to come, n is 2: left gets 4, right gets 5.
    index = 2 * n + (transform().position().x < 0 ? 0 : 1);
    const int p = data->path[k], mode = data->typePath[k];
    Vector3 at = transform().position();
    if (mode == 0 && p < 0) {
        // The start lies half a unit above the top edge and at least half a unit inside the sides:
        // for width 6, x runs from -2.5 to 2.5.
        at = {engine().random().Range(0.5f - width / 2, width / 2 - 0.5f), height / 2 + 0.5f, 0};
    } else {
        if (!PlacePoints(path->listPath[static_cast<size_t>(p)], mode, isRight(), n, data->count[k], width,
                         placed_))
            return;  // an unknown mode releases nothing
        if (ReleasesBoss(level)) FitBossPath(placed_);
        listPath.insert(listPath.end(), placed_.begin(), placed_.end());
    }
    // Everything the enemy may read from its spawner is set by now, since it starts moving on
    // activation.
    engine().pool().Spawn({.prefab = prefab, .parent = &gameObject(), .position = at});
    --count;
}

bool GenEnemy::PlacePoints(const std::vector<Vector3>& P, int mode, bool right, int n, int recordCount,
                           float w, std::vector<Vector3>& out) {
    out.clear();
    if (mode < 0 || mode > 5) return false;
    // Mode 5 fans the wave out between the path's start and the right edge.
    const float fan = (mode == 5 && !P.empty()) ? (w / 2 - P[0].x) / static_cast<float>(recordCount) * n : 0;
    const float drop = mode == 1 ? kPathStep * n : 0;
    for (const Vector3& p : P) {
        // Paths are laid out for the right spawner. For the left one, modes 1 and 2 mirror x, mode
        // 3 mirrors y and mode 4 both, while modes 0 and 5 are the same for both sides.
        switch (mode) {
            case 0:
                out.push_back({p.x, p.y, 0});
                break;
            case 1:
                out.push_back({right ? p.x : -p.x, p.y - drop, 0});
                break;
            case 2:
                out.push_back({right ? p.x : -p.x, p.y, 0});
                break;
            case 3:
                out.push_back({p.x, right ? p.y : -p.y, 0});
                break;
            case 4:
                out.push_back({right ? p.x : -p.x, right ? p.y : -p.y, 0});
                break;
            // Only mode 5 gets here, as unknown modes were refused above. With w = 6, a path
            // starting at x = 1 and a record of 4, enemy n = 2 is shifted by (3 - 1) / 4 * 2 = 1.
            default:
                out.push_back({p.x + fan, p.y, 0});
                break;
        }
    }
    return true;
}

// --- endless routine (Freestyle) --------------------------------------------------------------------

float GenEnemy::FreestyleSpeed(double elapsed) const {
    const double t = elapsed / freestyleRamp;
    // The result is a duration, so smaller means faster. With the default values, 100 s gives 3 -
    // 0.5 = 2.5, and from 300 s on it stays at 1.5.
    return t <= freestyleStartSpeed - freestyleMinSpeed ? static_cast<float>(freestyleStartSpeed - t)
                                                        : freestyleMinSpeed;
}

Routine GenEnemy::SetupEnemy2() {
    if (isRight()) co_await WaitSeconds(freestyleInterval / 2);
    // Taken after the right spawner's half-interval wait, so each side's ramp starts at its own
    // first release.
    const double t0 = engine().time().time;
    for (;;) {
        const Template* prefab = enemyFreestyle[static_cast<size_t>(engine().random().Range(0, 4))];
        // Each spawner feeds the half of the screen across the centre line.
        const float x = isRight() ? engine().random().Range(0.5f - width / 2, 0.0f)
                                  : engine().random().Range(0.0f, width / 2 - 0.5f);
        // Set before the spawn, so the new enemy finds the current descent time.
        speedMove = FreestyleSpeed(engine().time().time - t0);
        engine().pool().Spawn(
            {.prefab = prefab, .parent = &gameObject(), .position = {x, height / 2 + 0.5f, 0}});
        co_await WaitSeconds(freestyleInterval);
    }
}

}  // namespace sky
