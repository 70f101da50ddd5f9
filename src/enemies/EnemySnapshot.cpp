/*
 * Registers a callback with the engine that adds enemy and boss state to the snapshot JSON. Each
 * write walks the objects below this one afresh and caches nothing, so spawners, bosses and
 * enemies may come and go between snapshots.
 */
#include "enemies/EnemySnapshot.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "enemies/BossController.h"
#include "enemies/EnemyController.h"
#include "enemies/GenEnemy.h"
#include "platform/Engine.h"
#include "platform/physics/CircleCollider2D.h"

namespace sky {

void EnemySnapshot::Awake() {
    engine().AddSnapshotWriter(
        "enemies", [this](nlohmann::json& s) { Write(s); }, this);
}

void EnemySnapshot::OnDestroy() {
    // The registered callback captures this component, so it has to go before the component does.
    engine().RemoveSnapshotWriters(this);
}

void EnemySnapshot::Write(nlohmann::json& s) const {
    // Merged into the objects the run controller writes for the spawners.
    for (const auto& child : gameObject().children()) {
        const auto* g = child->GetComponent<GenEnemy>();
        if (!g) continue;
        auto& mine = s["spawners"][g->isRight() ? "right" : "left"];
        mine["isQueue"] = g->isQueue;
        mine["speedMove"] = g->speedMove;
    }
    std::vector<BossController*> bosses;
    gameObject().GetComponentsInChildren(bosses);
    s["counts"]["bosses"] = static_cast<int>(bosses.size());
    // The inactive record is written first, so readers find the same four keys whether or not a
    // boss is present.
    s["boss"] = {{"active", false}, {"hp", 0}, {"_Hp", 0}, {"tag", ""}};
    if (!bosses.empty()) {
        const BossController& b = *bosses.front();
        s["boss"] = {{"active", true}, {"hp", b.hp}, {"_Hp", b._Hp}, {"tag", b.gameObject().tag().name()}};
    }
    // Where each boss's round hit shapes are, and those of the enemies holding a formation slot.
    nlohmann::json places = nlohmann::json::array();
    for (const BossController* b : bosses) places.push_back(Shapes(b->gameObject()));
    s["bosses"] = places;
    nlohmann::json slotted = nlohmann::json::array();
    std::vector<EnemyController*> enemies;
    gameObject().GetComponentsInChildren(enemies);
    for (const EnemyController* e : enemies) {
        // Enemies still flying in or already diving are away from their slot and are left out.
        if (e->genEnemy && e->genEnemy->isQueue && e->transform().position() == e->posOfQueue) {
            for (auto& shape : Shapes(e->gameObject())) slotted.push_back(shape);
        }
    }
    s["slotted"] = slotted;
}

// [x, y, radius] in world units of every active round hit shape at or below `o`.
nlohmann::json EnemySnapshot::Shapes(const GameObject& o) {
    std::vector<CircleCollider2D*> shapes;
    o.GetComponentsInChildren(shapes, false);
    nlohmann::json out = nlohmann::json::array();
    for (const CircleCollider2D* c : shapes) {
        const Vector3 p = c->transform().TransformPoint({c->offset.x, c->offset.y});
        const Vector3 scale = c->transform().lossyScale();
        // A circle stays a circle under uneven scaling by taking the larger axis, and the sign of
        // a mirrored axis is dropped: radius 0.5 at scale (-2, 1) gives 1.
        out.push_back({p.x, p.y, c->radius * std::max(std::abs(scale.x), std::abs(scale.y))});
    }
    return out;
}

}  // namespace sky
