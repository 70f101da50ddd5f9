#pragma once
// A plain drag steering for an object: while the pointer is held the object eases toward the finger,
// keeping the offset it had when the pointer went down. No limits.

#include "platform/Component.h"
#include "platform/Math.h"

namespace sky {

class PlayerController : public Component {
  public:
    float speed = 10.0f;          ///< follow rate per second (editor value)
    Transform* player = nullptr;  ///< the moved transform: the object's own
    Vector2 offset{};             ///< finger world point minus the object's position at the press
    bool isDragging = false;

    void Load(ContentReader& reader) override;
    void Awake() override;
    void Update() override;
};

}  // namespace sky
