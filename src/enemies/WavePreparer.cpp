#include "enemies/WavePreparer.h"

#include <algorithm>
#include <cmath>

#include "enemies/Data.h"
#include "enemies/DataEnemy.h"
#include "enemies/EnemyController.h"
#include "enemies/GenEnemy.h"
#include "enemies/Path.h"
#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/ObjectPool.h"
#include "platform/TweenManager.h"

namespace sky {

void WavePreparer::Load(ContentReader& reader) {
    reader.Read("perFrame", perFrame, {.min = 1});
}

void WavePreparer::Start() {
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
    std::size_t longest = 0;
    for (const GenEnemy* g : spawners) {
        if (!g->path) continue;
        for (const auto& points : g->path->listPath) longest = std::max(longest, points.size());
    }
    int enemies = 0;
    for (const Need& n : plan_) enemies += n.count;
    engine().tweens().ReservePaths(enemies, longest, EnemyController::kPathResolution);
}

// One spawner's share: per template, the most of it that one of its levels releases.
void WavePreparer::Plan(const GenEnemy& spawner, const Data& table, int firstRecord) {
    std::vector<Need> mine;
    GameObject* parent = &spawner.gameObject();
    const auto kinds = spawner.enemy.size();
    for (int k = 0; k < Data::kLevels; ++k) {
        const EnemyInfo& e = table.list[static_cast<std::size_t>(firstRecord + k)];
        const auto id = static_cast<std::size_t>(e.idEnemy);
        if (id != 0 && id < kinds) Add(spawner.enemy[id], parent, e.count, mine);
        // Id 0 draws one of the first two templates for each release.
        if (id == 0) {
            for (std::size_t t = 0; t < std::min<std::size_t>(2, kinds); ++t)
                Add(spawner.enemy[t], parent, e.count, mine);
        }
    }
    // Freestyle: one release every interval, each falling for at most the starting descent time, and
    // any of them may be the same template (one more for the one leaving as the next comes).
    const int falling = static_cast<int>(std::ceil(spawner.freestyleStartSpeed / spawner.freestyleInterval));
    for (const Template* t : spawner.enemyFreestyle) Add(t, parent, falling + 1, mine);
    Merge(mine);
}

// Both spawners' shares of a template add up: each may release its most at the same time.
void WavePreparer::Merge(const std::vector<Need>& share) {
    for (const Need& n : share) {
        auto it =
            std::find_if(plan_.begin(), plan_.end(), [&](const Need& p) { return p.prefab == n.prefab; });
        if (it == plan_.end())
            plan_.push_back(n);
        else
            it->count += n.count;
    }
}

void WavePreparer::Add(const Template* prefab, GameObject* parent, int count, std::vector<Need>& into) const {
    if (!prefab || count <= 0) return;
    auto it = std::find_if(into.begin(), into.end(), [&](const Need& n) { return n.prefab == prefab; });
    if (it == into.end())
        into.push_back({prefab, parent, count});
    else
        it->count = std::max(it->count, count);
}

void WavePreparer::Update() {
    ObjectPool& pool = engine().pool();
    for (int made = 0; made < perFrame && next_ < plan_.size();) {
        const Need& n = plan_[next_];
        if (pool.Count(*n.prefab) >= n.count) {
            ++next_;
            continue;
        }
        pool.Prepare(*n.prefab, n.parent);
        ++made;
    }
    // Checked again from the start next frame: a run's clean-up may have destroyed some.
    if (next_ == plan_.size()) next_ = 0;
}

}  // namespace sky
