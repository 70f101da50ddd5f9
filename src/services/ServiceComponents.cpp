/*
 * Binds six component types to the text names by which content asks for them. Name and type are
 * given separately, so renaming a class leaves existing content working as long as its string here
 * stays the same.
 */
#include "services/ServiceComponents.h"

#include "platform/ComponentRegistry.h"
#include "services/ads/API.h"
#include "services/ads/TestAds.h"
#include "services/promotion/MoregameFull.h"
#include "services/promotion/MoregameItemUi.h"
#include "services/promotion/MoregameManager.h"
#include "services/promotion/ShowWithPanel.h"

namespace sky {

void RegisterServiceComponents(ComponentRegistry& registry) {
    registry.Register<API>("API");
    registry.Register<TestAds>("TestAds");
    registry.Register<MoregameManager>("MoregameManager");
    registry.Register<MoregameItemUi>("MoregameItemUi");
    registry.Register<MoregameFull>("MoregameFull");
    registry.Register<ShowWithPanel>("ShowWithPanel");
}

}  // namespace sky
