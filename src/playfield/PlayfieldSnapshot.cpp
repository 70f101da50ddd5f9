/*
 * Counts the live objects afresh for each snapshot, so no running totals have to be kept in step
 * as objects come and go. Awake hands Write to the engine with this component as owner, and
 * OnDestroy withdraws it by that owner, since the writer holds a pointer to the component.
 */
#include "playfield/PlayfieldSnapshot.h"

#include <nlohmann/json.hpp>

#include "enemies/BossController.h"
#include "flow/GameTags.h"
#include "platform/Camera.h"
#include "platform/Engine.h"

namespace sky {

void PlayfieldSnapshot::Awake() {
    engine().AddSnapshotWriter(
        "counts", [this](nlohmann::json& s) { Write(s); }, this);
}

void PlayfieldSnapshot::OnDestroy() {
    engine().RemoveSnapshotWriters(this);
}

void PlayfieldSnapshot::Write(nlohmann::json& s) const {
    int enemies = 0, bosses = 0, items = 0, playerBullets = 0, enemyBullets = 0;
    engine().ForEachObject([&](GameObject& o) {
        // Objects switched off themselves or through a parent are left out of the counts.
        if (!o.activeInHierarchy()) return;
        if (o.tag() == GameTags::Enemy) ++enemies;
        if (o.tag() == GameTags::Item) ++items;
        if (o.tag() == GameTags::PlayerBullet) ++playerBullets;
        if (o.tag() == GameTags::EnemyBullet) ++enemyBullets;
        // Found by component rather than tag, so a boss tagged as an enemy adds one to both
        // counts.
        if (o.GetComponent<BossController>()) ++bosses;
    });
    s["counts"] = {{"enemies", enemies},
                   {"bosses", bosses},
                   {"items", items},
                   {"playerBullets", playerBullets},
                   {"enemyBullets", enemyBullets}};
    // Without a main camera the snapshot has no "camera" key, rather than zeros.
    if (const Camera* cam = Camera::main(engine())) {
        Vector3 p = cam->transform().position();
        s["camera"] = {{"x", p.x}, {"y", p.y}};
    }
}

}  // namespace sky
