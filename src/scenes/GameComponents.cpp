#include "scenes/GameComponents.h"

#include "flow/FlowComponents.h"
#include "platform/Camera.h"
#include "platform/ComponentRegistry.h"

namespace sky {

void GameComponents::RegisterAll(ComponentRegistry& registry) {
    registry.Register<Camera>("Camera");
    RegisterFlowComponents(registry);
}

}  // namespace sky
