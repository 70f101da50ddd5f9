#pragma once
// A circle trigger shape. Its radius scales with the larger of the transform's x and y scales.

#include "platform/physics/Collider2D.h"

namespace sky {

class CircleCollider2D : public Collider2D {
  public:
    /// Radius in the object's local units (> 0).
    float radius = 0.5f;

    void Load(ContentReader& reader) override;

  protected:
    b2Fixture* CreateFixture(b2Body& body, const ShapeFrame& frame) override;
    Vector2 extent() const override { return {radius, radius}; }
};

}  // namespace sky
