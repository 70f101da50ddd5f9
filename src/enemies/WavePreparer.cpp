#include "enemies/WavePreparer.h"

#include <algorithm>
#include <cmath>

#include "enemies/Data.h"
#include "enemies/DataEnemy.h"
#include "enemies/EnemyController.h"
#include "enemies/GenEnemy.h"
#include "enemies/Path.h"
#include "platform/Camera.h"
#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/ObjectPool.h"
#include "platform/Scene.h"
#include "platform/TweenManager.h"
#include "platform/emitter/BulletPool.h"
#include "platform/emitter/ShotController.h"

namespace sky {

void WavePreparer::Load(ContentReader& reader) {
    reader.Read("perFrame", perFrame, {.min = 1});
    reader.Read("bulletsPerFrame", bulletsPerFrame, {.min = 1});
}

void WavePreparer::Start() {
    const Camera::Extents e = Camera::VisibleWorld(engine());
    flight_ = e.width + e.height;  // past the diagonal: shots leave from just off screen too
    for (const auto& root : engine().scene().roots()) Merge(InFlight(*root), guns_);
    levels_.assign(Data::kLevels + 1, {});  // Freestyle last
    std::vector<GenEnemy*> spawners;
    gameObject().GetComponentsInChildren(spawners, true);
    if (spawners.empty()) return;
    const Data table = Data::Load(engine());
    for (const GenEnemy* g : spawners) {
        if (g->data) Plan(*g, table, g->data->firstRecord());
    }
    ReserveFlights(spawners);
}

// Room for every planned enemy flying the longest path at once, so no flight start allocates.
void WavePreparer::ReserveFlights(const std::vector<GenEnemy*>& spawners) {
    for (const GenEnemy* g : spawners) {
        if (!g->path) continue;
        for (const auto& points : g->path->listPath) longest_ = std::max(longest_, points.size());
    }
    for (GenEnemy* g : spawners) g->ReservePoints(longest_);
    int enemies = 0;
    for (const Need& n : plan_) enemies += n.count;
    engine().tweens().ReservePaths(enemies, longest_, EnemyController::kPathResolution);
}

// Each enemy of a made instance gets room for the longest flight, and a boss's parts for its guns.
void WavePreparer::MakeRoom(GameObject& instance) {
    std::vector<ShotController*> guns;
    instance.GetComponentsInChildren(guns, true);
    std::vector<EnemyController*> enemies;
    instance.GetComponentsInChildren(enemies, true);
    for (EnemyController* e : enemies) e->Reserve(longest_, guns.size());
}

// One spawner's share: per template, the most of it that one of its levels releases. Each level's
// releases are kept too, both spawners' added, for the bullets they can have in flight at once.
void WavePreparer::Plan(const GenEnemy& spawner, const Data& table, int firstRecord) {
    std::vector<Need> mine;
    GameObject* parent = &spawner.gameObject();
    const auto kinds = spawner.enemy.size();
    for (int k = 0; k < Data::kLevels; ++k) {
        const EnemyInfo& e = table.list[static_cast<std::size_t>(firstRecord + k)];
        const auto id = static_cast<std::size_t>(e.idEnemy);
        std::vector<Need> level;
        if (id != 0 && id < kinds) Add(spawner.enemy[id], parent, e.count, level);
        // Id 0 draws one of the first two templates for each release.
        if (id == 0) {
            for (std::size_t t = 0; t < std::min<std::size_t>(2, kinds); ++t)
                Add(spawner.enemy[t], parent, e.count, level);
        }
        Keep(level, static_cast<std::size_t>(k), mine);
    }
    // Freestyle: one release every interval, each falling for at most the starting descent time, and
    // any of them may be the same template (one more for the one leaving as the next comes).
    const int falling = static_cast<int>(std::ceil(spawner.freestyleStartSpeed / spawner.freestyleInterval));
    std::vector<Need> stream;
    for (const Template* t : spawner.enemyFreestyle) Add(t, parent, falling + 1, stream);
    Keep(stream, Data::kLevels, mine);
    Merge(mine, plan_);
}

void WavePreparer::Keep(const std::vector<Need>& level, std::size_t k, std::vector<Need>& mine) {
    for (const Need& n : level) Add(n.prefab, n.parent, n.count, mine);
    Merge(level, levels_[k]);
}

// Both spawners' shares of a template add up: each may release its most at the same time.
void WavePreparer::Merge(const std::vector<Need>& share, std::vector<Need>& into) {
    for (const Need& n : share) {
        auto it = std::find_if(into.begin(), into.end(), [&](const Need& p) { return p.prefab == n.prefab; });
        if (it == into.end())
            into.push_back(n);
        else
            it->count += n.count;
    }
}

// What the shot controllers under `shooters` have in flight at once, per bullet template. One controller
// fires one pattern at a time, so of its patterns the busiest of each bullet template counts.
std::vector<WavePreparer::Need> WavePreparer::InFlight(GameObject& shooters) const {
    std::vector<ShotController*> controllers;
    shooters.GetComponentsInChildren(controllers, true);
    const float minShot = engine().time().fixedDeltaTime;
    std::vector<Need> all;
    for (const ShotController* c : controllers) {
        std::vector<Need> mine;
        for (const BulletPattern& p : c->patterns) Add(p.bullet, nullptr, p.InFlight(flight_, minShot), mine);
        Merge(mine, all);
    }
    return all;
}

// Per bullet template, the most in flight in any level: what every enemy out in it fires, and the
// scene's own shooters (the ship's guns) all along.
void WavePreparer::PlanBullets() {
    for (const std::vector<Need>& level : levels_) {
        std::vector<Need> out = guns_;
        for (const Need& n : level) {
            for (const Need& b : fire_[n.prefab]) Merge({{b.prefab, nullptr, b.count * n.count}}, out);
        }
        for (const Need& b : out) Add(b.prefab, nullptr, b.count, bullets_);
    }
    bulletsPlanned_ = true;
}

void WavePreparer::Add(const Template* prefab, GameObject* parent, int count, std::vector<Need>& into) {
    if (!prefab || count <= 0) return;
    auto it = std::find_if(into.begin(), into.end(), [&](const Need& n) { return n.prefab == prefab; });
    if (it == into.end())
        into.push_back({prefab, parent, count});
    else
        it->count = std::max(it->count, count);
}

void WavePreparer::Update() {
    PrepareEnemies();
    PrepareBullets();
}

void WavePreparer::PrepareEnemies() {
    ObjectPool& pool = engine().pool();
    for (int made = 0; made < perFrame && next_ < plan_.size();) {
        Need& n = plan_[next_];
        if (pool.Count(*n.prefab) >= n.count) {
            ++next_;
            continue;
        }
        GameObject& o = pool.Prepare(*n.prefab, n.parent);
        MakeRoom(o);
        if (!fire_.count(n.prefab)) fire_[n.prefab] = InFlight(o);
        ++made;
    }
    // Once every template has been seen, the bullets they fire are known.
    if (!bulletsPlanned_ && fire_.size() == plan_.size()) PlanBullets();
    // Checked again from the start next frame: a run's clean-up may have destroyed some.
    if (next_ == plan_.size()) next_ = 0;
}

void WavePreparer::PrepareBullets() {
    if (nextBullet_ == bullets_.size()) return;
    BulletPool& pool = BulletPool::Of(engine());
    for (int made = 0; made < bulletsPerFrame && nextBullet_ < bullets_.size();) {
        const Need& n = bullets_[nextBullet_];
        if (pool.count(*n.prefab) >= n.count) {
            ++nextBullet_;
            continue;
        }
        pool.Prepare(*n.prefab);
        ++made;
    }
}

}  // namespace sky
