#include "scenes/GameComponents.h"

#include "enemies/EnemyComponents.h"
#include "flow/FlowComponents.h"
#include "platform/Camera.h"
#include "platform/ComponentRegistry.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/ui/UiComponents.h"
#include "playfield/PlayfieldComponents.h"
#include "services/ServiceComponents.h"
#include "ship/ShipComponents.h"

namespace sky {

void GameComponents::RegisterAll(ComponentRegistry& registry) {
    registry.Register<Camera>("Camera");
    RegisterPhysicsComponents(registry);
    RegisterRenderAndUiComponents(registry);
    RegisterFlowComponents(registry);
    RegisterShipComponents(registry);
    RegisterEnemyComponents(registry);
    RegisterPlayfieldComponents(registry);
    RegisterServiceComponents(registry);
}

}  // namespace sky
