/*
 * Gathers the registration functions of the engine, flow, ship, enemy, playfield and service
 * groups into one call that fills the given engine's own registry, then installs two hooks on the
 * engine itself. A further group of components needs its call added here.
 */
#include "scenes/GameComponents.h"

#include "enemies/EnemyComponents.h"
#include "flow/FlowComponents.h"
#include "platform/Engine.h"
#include "platform/EngineComponents.h"
#include "playfield/AttackAnimationHook.h"
#include "playfield/PlayfieldComponents.h"
#include "services/ServiceComponents.h"
#include "ship/AimedBulletHoming.h"
#include "ship/ShipComponents.h"

namespace sky {

void GameComponents::RegisterAll(Engine& engine) {
    ComponentRegistry& registry = engine.registry();
    RegisterEngineComponents(registry);
    RegisterFlowComponents(registry);
    RegisterShipComponents(registry);
    RegisterEnemyComponents(registry);
    RegisterPlayfieldComponents(registry);
    RegisterServiceComponents(registry);
    AttackAnimationHook::Install(engine);
    AimedBulletHoming::Install(engine);
}

}  // namespace sky
