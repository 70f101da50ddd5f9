#pragma once
// An axis-aligned 3D box that the camera's ray through a screen point can hit (the direct steering
// mode's touch surface), found by Physics2D::Raycast3D while enabled on an active object.

#include "platform/Component.h"
#include "platform/Math.h"

namespace sky {

class TouchSurface : public Component {
  public:
    ~TouchSurface() override;

    /// Centre of the box relative to the object's world position, world units (not rotated or scaled).
    Vector3 center{};
    /// Edge lengths in world units (> 0).
    Vector3 size{1, 1, 1};

    void Load(ContentReader& reader) override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    bool registered_ = false;
};

}  // namespace sky
