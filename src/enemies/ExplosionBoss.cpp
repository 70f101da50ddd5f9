/*
 * Returns a finished effect object to the engine's pool for reuse.
 */
#include "enemies/ExplosionBoss.h"

#include "platform/Engine.h"
#include "platform/ObjectPool.h"

namespace sky {

void ExplosionBoss::DestroyParentObject() {
    engine().pool().Recycle(gameObject());
}

}  // namespace sky
