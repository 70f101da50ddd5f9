#include "enemies/WavePreparer.h"

#include <algorithm>
#include <cmath>

#include "enemies/Data.h"
#include "enemies/DataEnemy.h"
#include "enemies/EnemyController.h"
#include "enemies/GenEnemy.h"
#include "enemies/Path.h"
#include "flow/GameTags.h"
#include "platform/Camera.h"
#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/ObjectPool.h"
#include "platform/Scene.h"
#include "platform/TweenManager.h"
#include "platform/emitter/BulletPattern.h"
#include "platform/emitter/BulletPool.h"
#include "platform/emitter/ShotController.h"
#include "ship/PlaneController.h"

namespace sky {

void WavePreparer::Load(ContentReader& reader) {
    reader.Read("perFrame", perFrame, {.min = 1});
    reader.Read("bulletsPerFrame", bulletsPerFrame, {.min = 1});
    reader.Read("effectsPerFrame", effectsPerFrame, {.min = 1});
}

void WavePreparer::Start() {
    const Camera::Extents e = Camera::VisibleWorld(engine());
    flight_ = e.width + e.height;  // past the diagonal: shots leave from just off screen too
    height_ = e.height;
    objectPool_ = engine().FindWithTag(GameTags::ObjectPool);
    // The ship's bullets may be slowed to the homing speed.
    const float slowest =
        PlaneController::Instance ? PlaneController::Instance->homingSpeed : BulletPattern::kMaxSpeed;
    for (const auto& root : engine().scene().roots()) Merge(InFlight(*root, slowest), guns_);
    levels_.assign(Data::kLevels + 1, {});  // Freestyle last
    gameObject().GetComponentsInChildren(spawners_, true);
    if (spawners_.empty()) return;
    const Data table = Data::Load(engine());
    for (const GenEnemy* g : spawners_) {
        if (g->data) Plan(*g, table, g->data->firstRecord());
    }
    ReserveFlights(spawners_);
}

bool WavePreparer::Met(const std::vector<Need>& needs) const {
    return std::all_of(needs.begin(), needs.end(),
                       [this](const Need& n) { return engine().pool().Count(*n.prefab) >= n.count; });
}

bool WavePreparer::RunInPlay() const {
    return std::any_of(spawners_.begin(), spawners_.end(),
                       [](const GenEnemy* g) { return g->gameObject().activeInHierarchy(); });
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
    for (EnemyController* e : enemies) e->Reserve(longest_, guns.size(), height_);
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

void WavePreparer::Add(const Template* prefab, GameObject* parent, int count, std::vector<Need>& into) {
    if (!prefab || count <= 0) return;
    auto it = std::find_if(into.begin(), into.end(), [&](const Need& n) { return n.prefab == prefab; });
    if (it == into.end())
        into.push_back({prefab, parent, count});
    else
        it->count = std::max(it->count, count);
}

void WavePreparer::Update() {
    TopUp(plan_, next_, perFrame, [this](GameObject& o, const Need& n) {
        MakeRoom(o);
        if (!loads_.count(n.prefab)) loads_[n.prefab] = InPlayOf(o);
    });
    // Once every template has been seen, what they bring into play is known.
    if (!loadsPlanned_ && loads_.size() == plan_.size()) PlanLoads();
    TopUp(effects_, nextEffect_, effectsPerFrame, [](GameObject&, const Need&) {});
    // Made from the start, as the rest; once made, those taken out are made again between runs only.
    if (!rewardsMade_ || !RunInPlay()) {
        TopUp(rewards_, nextReward_, effectsPerFrame, [](GameObject&, const Need&) {});
        rewardsMade_ = loadsPlanned_ && Met(rewards_);
    }
    PrepareBullets();
}

// Makes up to `budget` instances the object pool lacks for `needs`, checking from `next` on. Checked
// again from the start once through: a run's clean-up may have destroyed some.
template <class Made>
void WavePreparer::TopUp(const std::vector<Need>& needs, std::size_t& next, int budget, Made made) {
    ObjectPool& pool = engine().pool();
    int n = 0;
    while (n < budget && next < needs.size()) {
        const Need& need = needs[next];
        if (pool.Count(*need.prefab) >= need.count) {
            ++next;
            continue;
        }
        made(pool.Prepare(*need.prefab, need.parent), need);
        ++n;
    }
    if (next == needs.size()) next = 0;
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
