#pragma once
// A small hit effect that returns itself to the object pool once its particles have died out.

#include "platform/Component.h"

namespace sky {

class ExplosionBullet : public Component {
  public:
    /// Seconds between two looks at the particles.
    static constexpr float kCheckInterval = 0.1f;

    void OnEnable() override;

  private:
    Routine WaitForParticles();
};

}  // namespace sky
