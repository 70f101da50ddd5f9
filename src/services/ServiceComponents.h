#pragma once
// Registers the services' component types (ads, promotion) under their class names, for content.

namespace sky {

class ComponentRegistry;

/// API, TestAds, MoregameManager, MoregameItemUi, MoregameFull, ShowWithPanel.
void RegisterServiceComponents(ComponentRegistry& registry);

}  // namespace sky
