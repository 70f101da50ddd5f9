#pragma once

namespace sky {
class ComponentRegistry;
/// Registers every component the engine itself provides (camera, physics, rendering, audio, UI, pattern
/// emitter) by its class name, for content. Each folder registers its own; this gathers them.
void RegisterEngineComponents(ComponentRegistry& registry);
}  // namespace sky
