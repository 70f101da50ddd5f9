#pragma once
// The boss health bar: follows an active boss under `genEnemy` on screen, half a unit above
// it, filled to its share of hit points; parked far off screen, full, when there is none or the boss
// is one that shows no bar ("Boss2", "Boss8").

#include "platform/Component.h"
#include "platform/Math.h"

namespace sky {

class BossController;
class Image;

class HealthEnemy : public Component {
  public:
    static constexpr float kAboveBoss = 0.5f;         ///< world units above the boss's centre
    static constexpr Vector3 kParked{1000, 1000, 0};  ///< world point far off screen

    GameObject* genEnemy = nullptr;
    Image* healthbar = nullptr;

    void Load(ContentReader& reader) override;
    void Awake() override;
    void Update() override;

  private:
    const BossController* BossUnder(const GameObject* spawners) const;
    void PlaceAt(Vector3 world);
};

}  // namespace sky
