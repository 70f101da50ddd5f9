#pragma once
// Registers the physics component types under their content names.

namespace sky {

class ComponentRegistry;

/// "Rigidbody2D", "BoxCollider2D", "CircleCollider2D", "TouchSurface".
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace sky
