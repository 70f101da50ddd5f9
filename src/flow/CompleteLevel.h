#pragma once
// On the level banner: receives the end of the banner animation (an animation event).

#include "platform/Component.h"

namespace sky {

class CompleteLevel : public Component {
  public:
    CompleteLevel();
    /// Stops the banner and hides its text.
    void OnCompleteAnim();
};

}  // namespace sky
