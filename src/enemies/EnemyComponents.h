#pragma once

namespace sky {
class ComponentRegistry;
/// Registers the enemy, wave, boss and laser components by their type names.
void RegisterEnemyComponents(ComponentRegistry& registry);
}  // namespace sky
