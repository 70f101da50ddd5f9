#pragma once
// On the boss explosion effect: its animation's end event hands the effect back to the object pool.

#include "platform/Component.h"

namespace sky {

class ExplosionBoss : public Component {
  public:
    ExplosionBoss() {
        Expose("DestroyParentObject", [this] { DestroyParentObject(); });
    }
    void DestroyParentObject();
};

}  // namespace sky
