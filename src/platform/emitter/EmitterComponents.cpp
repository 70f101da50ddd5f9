/*
 * Makes the emitter's two component types known to the registry under fixed names, so that content
 * can create them.
 */
#include "platform/emitter/EmitterComponents.h"

#include "platform/ComponentRegistry.h"
#include "platform/emitter/BulletPool.h"
#include "platform/emitter/ShotController.h"

namespace sky {

void RegisterEmitterComponents(ComponentRegistry& registry) {
    registry.Register<ShotController>("ShotController");
    registry.Register<BulletPool>("BulletPool");
}

}  // namespace sky
