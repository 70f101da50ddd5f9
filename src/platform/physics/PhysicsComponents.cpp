/*
 * Makes the rigidbody, the two concrete shapes and the touch surface known to the registry. Their
 * abstract base has no entry, as it cannot be created itself.
 */
#include "platform/physics/PhysicsComponents.h"

#include "platform/ComponentRegistry.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/TouchSurface.h"

namespace sky {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    registry.Register<Rigidbody2D>("Rigidbody2D");
    registry.Register<BoxCollider2D>("BoxCollider2D");
    registry.Register<CircleCollider2D>("CircleCollider2D");
    registry.Register<TouchSurface>("TouchSurface");
}

}  // namespace sky
