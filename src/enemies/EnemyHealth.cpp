/*
 * Shrinks a bar child by damage scaled with frame time, and when the bar is empty switches the
 * object off and spawns its explosion.
 */
#include "enemies/EnemyHealth.h"

#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/ObjectBuilder.h"

namespace sky {

EnemyHealth::EnemyHealth() {
    ExposeFloat("giveDamage", [this](float dmg) { giveDamage(dmg); });
}

void EnemyHealth::Load(ContentReader& reader) {
    reader.ReadTemplate("explosionFabs", explosionFabs);
}

void EnemyHealth::Start() {
    healthBar = gameObject().childCount() > 0 ? gameObject().GetChild(0) : nullptr;
}

void EnemyHealth::giveDamage(float dmg) {
    if (!healthBar) return;
    Vector3& scale = healthBar->transform().localScale;
    const float width = scale.x - engine().time().deltaTime * dmg / Health;
    if (width > 0) {
        scale = {width, scale.y, 0};
        return;
    }
    gameObject().SetActive(false);
    if (explosionFabs)
        ObjectBuilder::Instantiate(engine(), {.prefab = explosionFabs, .position = transform().position()});
    // The object is only switched off, not destroyed, so the bar is refilled here for its next
    // activation.
    scale = {1, scale.y, 0};
}

}  // namespace sky
