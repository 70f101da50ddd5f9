#pragma once

namespace sky {
class ComponentRegistry;
/// Registers the game-flow components (run controller, HUD, scene starters) by their type names.
void RegisterFlowComponents(ComponentRegistry& registry);
}  // namespace sky
