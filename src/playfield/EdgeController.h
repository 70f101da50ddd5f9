#pragma once
// A screen wall's contact handler: bullets go back to the bullet pool, pickups to the object pool;
// everything else passes.

#include "platform/Component.h"

namespace sky {

class EdgeController : public Component {
  public:
    void OnTriggerEnter2D(Collider2D& other) override;
    /// Releases the object of `colTrans` to the bullet pool (kept for reuse).
    void HitCheck(Transform& colTrans);
};

}  // namespace sky
