#pragma once
// Adds the playfield's sections to the session snapshot: "counts" of active enemies (boss parts
// included), bosses, pickups and bullets of each side, and the camera's "x" and "y".

#include <nlohmann/json_fwd.hpp>

#include "platform/Component.h"

namespace sky {

class PlayfieldSnapshot : public Component {
  public:
    void Awake() override;
    void OnDestroy() override;

  private:
    void Write(nlohmann::json& snapshot) const;
};

}  // namespace sky
