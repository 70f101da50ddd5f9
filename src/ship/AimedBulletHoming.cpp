#include "ship/AimedBulletHoming.h"

#include <cmath>

#include "flow/GameTags.h"
#include "platform/Engine.h"
#include "platform/emitter/Bullet.h"
#include "platform/emitter/BulletPool.h"
#include "ship/PlaneController.h"

namespace sky {
namespace {

// The unsigned angle in degrees between (1, 0) and d.
float AngleFromX(Vector2 d) {
    float length = d.Length();
    if (length < 1e-6f) return 0;
    return std::acos(math::Clamp(d.x / length, -1.0f, 1.0f)) * kRad2Deg;
}

}  // namespace

void AimedBulletHoming::Install(Engine& engine) {
    engine.emitterHooks().move = &AimedBulletHoming::Step;
}

bool AimedBulletHoming::Step(Bullet& bullet, float stepSeconds) {
    PlaneController* ship = PlaneController::Instance;
    if (!ship || !ship->isAim || bullet.gameObject().tag() != GameTags::PlayerBullet) return false;
    // Looked up at every step; the pool answers from one scene search per frame.
    GameObject* enemy = bullet.pool()->FindTarget(GameTags::Enemy);
    if (!enemy) return false;
    Transform& t = bullet.transform();
    Vector3 b = t.position(), e = enemy->transform().position();
    Vector2 d = b.xy() - e.xy();
    float a = AngleFromX(d);
    if (b.y < e.y) a = -a;
    // Facing the enemy at once: the same as a one-frame turn, without a tween per bullet and step.
    t.localRotation = a + 90.0f - (t.parent() ? t.parent()->rotation() : 0.0f);
    float distance = Vector3::Distance(b, e);
    float f = distance > 1e-6f ? math::Clamp01(ship->homingSpeed / distance * stepSeconds) : 1.0f;
    t.SetPosition(Vector3::Lerp(b, e, f));
    return true;
}

}  // namespace sky
