#pragma once
// Returns its object to the object pool `TimeOff` seconds of game time after each enable.

#include "platform/Component.h"

namespace sky {

class DestroyEffect : public Component {
  public:
    float TimeOff = 1.0f;

    DestroyEffect();
    void Load(ContentReader& reader) override;
    void OnEnable() override;
    void OnDisable() override;
    void Off();
};

}  // namespace sky
