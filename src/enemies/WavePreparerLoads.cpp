// The share of the preparer that tells what the waves bring into play besides themselves: the bullets
// their guns have in flight and the pooled effects their deaths and hits bring out.
#include <algorithm>

#include "enemies/BossController.h"
#include "enemies/EnemyController.h"
#include "enemies/WavePreparer.h"
#include "platform/Engine.h"
#include "platform/emitter/ShotController.h"
#include "playfield/Electric.h"

namespace sky {

// What the shot controllers under `shooters` have in flight at once, per bullet template, for bullets
// flying at least `slowest`. One controller fires one pattern at a time, so of its patterns the busiest
// of each bullet template counts.
std::vector<WavePreparer::Need> WavePreparer::InFlight(GameObject& shooters, float slowest) const {
    std::vector<ShotController*> controllers;
    shooters.GetComponentsInChildren(controllers, true);
    const float minShot = engine().time().fixedDeltaTime;
    std::vector<Need> all;
    for (const ShotController* c : controllers) {
        std::vector<Need> mine;
        for (const BulletPattern& p : c->patterns)
            Add(p.bullet, nullptr, p.InFlight(flight_, minShot, slowest), mine);
        Merge(mine, all);
    }
    return all;
}

// One made instance: its bullets in flight; each enemy's explosion, coins and (any one of) its pickups,
// a boss's explosion, coins and reward; and the hit effects of its enemies and electric arcs.
WavePreparer::InPlay WavePreparer::InPlayOf(GameObject& instance) const {
    InPlay load{.bullets = InFlight(instance, BulletPattern::kMaxSpeed)};
    std::vector<EnemyController*> enemies;
    instance.GetComponentsInChildren(enemies, true);
    for (const EnemyController* e : enemies) {
        if (!e->isChildOfBoss) {
            std::vector<Need> mine;
            Add(e->explosion, objectPool_, 1, mine);
            Add(e->coin, objectPool_, e->countCoin, mine);
            for (const Template* item : e->Item) Add(item, objectPool_, 1, mine);
            Merge(mine, load.drops);
        }
        Add(e->explosionBulletPlayer, objectPool_, 1, load.hits);
    }
    std::vector<BossController*> bosses;
    instance.GetComponentsInChildren(bosses, true);
    for (const BossController* b : bosses) {
        std::vector<Need> mine;
        Add(b->explosion, objectPool_, 1, mine);
        Add(b->coin, objectPool_, b->countCoin, mine);
        Merge(mine, load.drops);
        Add(b->item, objectPool_, 1, load.rewards);
    }
    std::vector<Electric*> arcs;
    instance.GetComponentsInChildren(arcs, true);
    for (const Electric* a : arcs) Add(a->explosionBulletPlayer, objectPool_, 1, load.hits);
    return load;
}

// Per template, the most in play in any level: what every instance out in it brings, on top of `base`.
std::vector<WavePreparer::Need> WavePreparer::Busiest(const std::vector<Need>& base,
                                                      std::vector<Need> InPlay::*part) const {
    std::vector<Need> most;
    for (const std::vector<Need>& level : levels_) {
        std::vector<Need> out = base;
        for (const Need& n : level) {
            for (const Need& b : loads_.at(n.prefab).*part)
                Merge({{b.prefab, b.parent, b.count * n.count}}, out);
        }
        for (const Need& b : out) Add(b.prefab, b.parent, b.count, most);
    }
    return most;
}

// The bullets: each level's and the ship's guns all along. The effects: each level's drops, and of each
// hit effect as many as the ship has bullets in flight (each makes one hit at most).
void WavePreparer::PlanLoads() {
    bullets_ = Busiest(guns_, &InPlay::bullets);
    effects_ = Busiest({}, &InPlay::drops);
    int shipBullets = 0;
    for (const Need& g : guns_) shipBullets += g.count;
    for (const auto& [prefab, load] : loads_) {
        for (const Need& h : load.hits) Add(h.prefab, objectPool_, shipBullets, effects_);
    }
    for (const std::vector<Need>& level : levels_) {
        for (const Need& n : level) {
            for (const Need& r : loads_.at(n.prefab).rewards)
                Merge({{r.prefab, r.parent, r.count * n.count}}, rewards_);
        }
    }
    // The pool counts a template's instances together: a reward's need stands on top of the effects'
    // share of the same template, so rewards taken out in play leave that share whole.
    for (Need& r : rewards_) {
        auto same = std::find_if(effects_.begin(), effects_.end(),
                                 [&](const Need& e) { return e.prefab == r.prefab; });
        if (same != effects_.end()) r.count += same->count;
    }
    loadsPlanned_ = true;
}

}  // namespace sky
