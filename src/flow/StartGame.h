#pragma once
// The plain starter of the first scene: half a second after the scene starts it loads the main scene.

#include "platform/Component.h"

namespace sky {

class StartGame : public Component {
  public:
    StartGame();
    void Start() override;
    void LoadGame();
};

}  // namespace sky
