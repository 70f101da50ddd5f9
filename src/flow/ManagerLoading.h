#pragma once
// The loading screen of the first scene: loads the main scene in the background, fills the progress
// bar, and lets the main scene replace this one once loading is complete.

#include <memory>

#include "platform/Component.h"

namespace sky {

class Image;
class AsyncOperation;

class ManagerLoading : public Component {
  public:
    Image* loadingImg = nullptr;

    ManagerLoading();
    void Load(ContentReader& reader) override;
    void Start() override;
    /// Starts the loading routine (a control may be bound to it).
    void LoadLevel();

  private:
    Routine LoadAsyncGame();
};

}  // namespace sky
