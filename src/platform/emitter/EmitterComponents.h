#pragma once

namespace sky {
class ComponentRegistry;
/// Registers ShotController and BulletPool by their class names, for content.
void RegisterEmitterComponents(ComponentRegistry& registry);
}  // namespace sky
