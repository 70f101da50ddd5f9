/*
 * Maps playfield component names to their C++ types so that content can attach them. A new
 * component that content should name needs its own Register line here as well as its include.
 * AttackAnimationHook has no entry because it is not a Component; its static Install sets it on
 * the emitter instead.
 */
#include "playfield/PlayfieldComponents.h"

#include "platform/ComponentRegistry.h"
#include "playfield/BulletController.h"
#include "playfield/CreateEdge.h"
#include "playfield/DestroyEffect.h"
#include "playfield/EdgeController.h"
#include "playfield/Electric.h"
#include "playfield/ExplosionBullet.h"
#include "playfield/Item.h"
#include "playfield/PlayfieldSnapshot.h"
#include "playfield/Scroll.h"
#include "playfield/ShakeCamera.h"

namespace sky {

void RegisterPlayfieldComponents(ComponentRegistry& registry) {
    registry.Register<Item>("Item");
    registry.Register<CreateEdge>("CreateEdge");
    registry.Register<EdgeController>("EdgeController");
    registry.Register<BulletController>("BulletController");
    registry.Register<DestroyEffect>("DestroyEffect");
    registry.Register<ExplosionBullet>("ExplosionBullet");
    registry.Register<Electric>("Electric");
    registry.Register<Scroll>("Scroll");
    registry.Register<ShakeCamera>("ShakeCamera");
    registry.Register<PlayfieldSnapshot>("PlayfieldSnapshot");
}

}  // namespace sky
