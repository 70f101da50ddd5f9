#pragma once

namespace sky {
class ComponentRegistry;
/// Registers AudioSource by its class name, for content.
void RegisterAudioComponents(ComponentRegistry& registry);
}  // namespace sky
