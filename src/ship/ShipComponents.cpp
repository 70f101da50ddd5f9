/*
 * Ties each ship component type to the name it is registered under; a new ship component needs its
 * own line here.
 */
#include "ship/ShipComponents.h"

#include "platform/ComponentRegistry.h"
#include "ship/ExplosionEndWatcher.h"
#include "ship/LaserBeam.h"
#include "ship/PlaneController.h"
#include "ship/PlayerController.h"

namespace sky {

void RegisterShipComponents(ComponentRegistry& registry) {
    registry.Register<PlaneController>("PlaneController");
    registry.Register<PlayerController>("PlayerController");
    registry.Register<ExplosionEndWatcher>("ExplosionEndWatcher");
    registry.Register<LaserBeam>("LaserBeam");
}

}  // namespace sky
