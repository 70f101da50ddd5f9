#pragma once

namespace sky {
class ComponentRegistry;
/// Registers SpriteRenderer, LineRenderer, ParticleSystem and Animator by their class names, for content.
void RegisterRenderComponents(ComponentRegistry& registry);
}  // namespace sky
