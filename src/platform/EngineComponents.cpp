/*
 * Fills the registry with the engine's built-in components: Camera directly here, the others
 * through one function per folder, so a new physics or UI component is added in its folder's
 * function.
 */
#include "platform/EngineComponents.h"

#include "platform/Camera.h"
#include "platform/ComponentRegistry.h"
#include "platform/audio/AudioComponents.h"
#include "platform/emitter/EmitterComponents.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/UiComponents.h"

namespace sky {

void RegisterEngineComponents(ComponentRegistry& registry) {
    registry.Register<Camera>("Camera");
    RegisterPhysicsComponents(registry);
    RegisterRenderComponents(registry);
    RegisterAudioComponents(registry);
    RegisterUiComponents(registry);
    RegisterEmitterComponents(registry);
}

}  // namespace sky
