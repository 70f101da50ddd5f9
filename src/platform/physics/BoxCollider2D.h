#pragma once
// A box trigger shape, axis-aligned in its object's local space.

#include "platform/physics/Collider2D.h"

namespace sky {

class BoxCollider2D : public Collider2D {
  public:
    /// Width and height in the object's local units (> 0), scaled by the transform.
    Vector2 size{1, 1};

    void Load(ContentReader& reader) override;

  protected:
    b2Fixture* CreateFixture(b2Body& body, const ShapeFrame& frame) override;
    Vector2 extent() const override { return size; }
};

}  // namespace sky
