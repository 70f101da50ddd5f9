#pragma once
// On the ship's death explosion: once its particles have all died out, it removes the explosion and
// ends the run (the only way to the game-over screen).

#include "platform/Component.h"

namespace sky {

class ParticleSystem;

class ExplosionEndWatcher : public Component {
  public:
    void Awake() override;
    void Update() override;

  private:
    ParticleSystem* particles_ = nullptr;
    bool ended_ = false;
};

}  // namespace sky
