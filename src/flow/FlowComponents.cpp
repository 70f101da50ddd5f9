#include "flow/FlowComponents.h"

#include "flow/ManagerLoading.h"
#include "flow/StartGame.h"
#include "platform/ComponentRegistry.h"

namespace sky {

void RegisterFlowComponents(ComponentRegistry& registry) {
    registry.Register<ManagerLoading>("ManagerLoading");
    registry.Register<StartGame>("StartGame");
}

}  // namespace sky
