#pragma once
// Pauses the game as a player would, by pressing the shown control bound to the pause operation
// (settings/window.json "pauseOperation"): for Escape, the back key, losing focus, a gamepad's Start or
// its unplugging, and the scripted `pause`. The controls are looked up once per scene, not per press.

#include <string>
#include <vector>

#include "platform/GameObject.h"

namespace sky {

class Engine;

class PauseControl {
  public:
    PauseControl(Engine& engine, std::string operation) : engine_(engine), operation_(std::move(operation)) {}
    /// Presses the first shown, interactable pause control; false when none is shown.
    bool Press();

  private:
    void Find();

    Engine& engine_;
    std::string operation_;
    std::vector<ObjectHandle> bound_;
};

}  // namespace sky
