#pragma once
// Registers the pickup and playfield components and the pattern emitter's components, and sets the
// emitter's two game hooks (the attack animation before a shot, the homing of aimed bullets).

namespace sky {

class ComponentRegistry;

void RegisterPlayfieldComponents(ComponentRegistry& registry);

}  // namespace sky
