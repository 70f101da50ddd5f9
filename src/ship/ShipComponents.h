#pragma once

namespace sky {
class ComponentRegistry;
/// Registers the ship's components by their type names.
void RegisterShipComponents(ComponentRegistry& registry);
}  // namespace sky
