/*
 * Works out a bullet's heading on demand and takes the bullet off its pool's books at destruction.
 */
#include "platform/emitter/Bullet.h"

#include "platform/emitter/BulletPool.h"

namespace sky {

Vector2 Bullet::Direction() {
    float r = transform().localRotation;
    // The cache starts as NaN, which equals nothing, so the first call computes.
    if (r != dirRotation_) {
        dirRotation_ = r;
        dir_ = math::Rotate({0, 1}, r);
    }
    return dir_;
}

void Bullet::OnDestroy() {
    if (pool_) pool_->Forget(*this);
}

}  // namespace sky
