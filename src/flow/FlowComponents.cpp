/*
 * Maps type names, given as text, to the component classes behind them, one call per class. A new
 * flow component needs its own line here before the registry can know its name.
 */
#include "flow/FlowComponents.h"

#include "flow/CompleteLevel.h"
#include "flow/Manager.h"
#include "flow/ManagerLoading.h"
#include "flow/SaveNotice.h"
#include "flow/StartGame.h"
#include "flow/UIManager.h"
#include "platform/ComponentRegistry.h"

namespace sky {

void RegisterFlowComponents(ComponentRegistry& registry) {
    registry.Register<ManagerLoading>("ManagerLoading");
    registry.Register<StartGame>("StartGame");
    registry.Register<UIManager>("UIManager");
    registry.Register<Manager>("Manager");
    registry.Register<CompleteLevel>("CompleteLevel");
    registry.Register<SaveNotice>("SaveNotice");
}

}  // namespace sky
