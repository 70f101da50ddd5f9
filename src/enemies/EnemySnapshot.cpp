#include "enemies/EnemySnapshot.h"

#include <nlohmann/json.hpp>

#include "enemies/BossController.h"
#include "enemies/GenEnemy.h"
#include "platform/Engine.h"

namespace sky {

void EnemySnapshot::Awake() {
    engine().AddSnapshotWriter(
        "enemies", [this](nlohmann::json& s) { Write(s); }, this);
}

void EnemySnapshot::OnDestroy() {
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
    s["boss"] = {{"active", false}, {"hp", 0}, {"_Hp", 0}, {"tag", ""}};
    if (!bosses.empty()) {
        const BossController& b = *bosses.front();
        s["boss"] = {{"active", true}, {"hp", b.hp}, {"_Hp", b._Hp}, {"tag", b.gameObject().tag()}};
    }
}

}  // namespace sky
