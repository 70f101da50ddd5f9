/*
 * Converts between local and world values by recursing through the parents up to the root, where
 * local and world are the same. Nothing is cached, so a parent's change shows at once and each
 * call costs more the deeper the object sits.
 */
#include "platform/Transform.h"

#include "platform/GameObject.h"

namespace sky {

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

Vector3 Transform::position() const {
    Transform* p = parent();
    return p ? p->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 world) {
    Transform* p = parent();
    localPosition = p ? p->InverseTransformPoint(world) : world;
}

float Transform::rotation() const {
    Transform* p = parent();
    // Angles are summed without wrapping: 270 under a parent at 180 gives 450.
    return p ? p->rotation() + localRotation : localRotation;
}

void Transform::SetRotation(float worldDeg) {
    Transform* p = parent();
    localRotation = p ? worldDeg - p->rotation() : worldDeg;
}

Vector3 Transform::lossyScale() const {
    Transform* p = parent();
    if (!p) return localScale;
    Vector3 s = p->lossyScale();
    return {s.x * localScale.x, s.y * localScale.y, s.z * localScale.z};
}

Vector2 Transform::up() const {
    return math::Rotate({0, 1}, rotation());
}
Vector2 Transform::right() const {
    return math::Rotate({1, 0}, rotation());
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 s = lossyScale();
    // Scale comes first, then rotation, then the origin: with scale 2, rotation 180 and origin
    // (10, 0), local (1, 0) becomes (8, 0).
    Vector2 r = math::Rotate({local.x * s.x, local.y * s.y}, rotation());
    Vector3 origin = position();
    return {origin.x + r.x, origin.y + r.y, origin.z + local.z * s.z};
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 origin = position();
    Vector3 s = lossyScale();
    Vector2 r = math::Rotate({world.x - origin.x, world.y - origin.y}, -rotation());
    // An axis scaled to zero cannot be inverted; dividing by 1 instead avoids infinities.
    auto safe = [](float v) { return std::abs(v) < 1e-9f ? 1.0f : v; };
    return {r.x / safe(s.x), r.y / safe(s.y), (world.z - origin.z) / safe(s.z)};
}

}  // namespace sky
