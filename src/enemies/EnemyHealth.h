#pragma once
// A standalone damage bar: its first child is the bar, whose x scale shrinks by frame time x damage /
// `Health` per call; at zero the object goes away in an explosion. Nothing in the game calls it yet.

#include "platform/Component.h"

namespace sky {

struct Template;

class EnemyHealth : public Component {
  public:
    float Health = 50;
    const Template* explosionFabs = nullptr;
    GameObject* healthBar = nullptr;

    EnemyHealth();
    void Load(ContentReader& reader) override;
    void Awake() override { Health = 50; }
    void Start() override;
    /// `dmg` is damage per second: calling it every frame with dmg = Health empties a full bar in 1 s.
    void giveDamage(float dmg);
};

}  // namespace sky
