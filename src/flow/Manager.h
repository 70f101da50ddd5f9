#pragma once
// Holds the end-of-game flag that the ship, the wave spawners and the run controller share, and
// applies the device settings when the main scene starts.

#include "platform/Component.h"

namespace sky {

class Manager : public Component {
  public:
    /// The one instance; set when the component is created.
    static Manager* Instance;
    /// Set at the ship's death, at the end of its explosion and after the last Classic level; cleared
    /// when play (re)starts.
    bool isEndGame = false;

    void Awake() override;
    /// Only the first finger counts; the stored volume becomes the master volume. Placed after
    /// UIManager on the same object, so the first launch's sound default is already stored.
    void Start() override;
    void OnDestroy() override;
};

}  // namespace sky
