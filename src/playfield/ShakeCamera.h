#pragma once
// Jolts the camera on a hit and lets it spring back to (0, 0). It sits on the ship and moves the camera
// through `cam`.

#include "platform/Component.h"
#include "platform/Math.h"

namespace sky {

class GameObject;

class ShakeCamera : public Component {
  public:
    Vector2 velocity{};        ///< spring-back velocities in x and y, kept between steps
    float smoothTimeX = 0.1f;  ///< seconds
    float smoothTimeY = 0.1f;
    Transform* cam = nullptr;
    float shakeTimer = -1;     ///< seconds of shaking left; negative: resting
    float shakeAmount = 0.1f;  ///< radius of one jolt, world units

    /// Shakes for `shakeDur` seconds with jolts of radius `shakePwr`; replaces a running shake.
    void Shake(float shakePwr, float shakeDur);

    void Load(ContentReader& reader) override;
    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;

  private:
    GameObject* camObject_ = nullptr;  // the editor reference; `cam` is its transform
};

}  // namespace sky
