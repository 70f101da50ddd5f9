#pragma once
// Position, rotation (degrees about z) and scale of a GameObject relative to its parent.
// World values are computed through the parent chain on every call.

#include "platform/Math.h"

namespace sky {

class GameObject;

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;

    Vector3 localPosition{};
    float localRotation = 0;  ///< degrees about z
    Vector3 localScale{1, 1, 1};

    Vector3 position() const;
    void SetPosition(Vector3 world);
    float rotation() const;  ///< world rotation in degrees
    void SetRotation(float worldDeg);
    Vector3 lossyScale() const;
    /// World direction of the local +y axis (the way bullets and ships face).
    Vector2 up() const;
    Vector2 right() const;
    void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

  private:
    GameObject& owner_;
};

}  // namespace sky
