/*
 * Plugs into the emitter's shot sequence: the function stored in beforeShot starts the shooter's
 * animation and returns the lead in seconds, or 0 without an Animator.
 */
#include "playfield/AttackAnimationHook.h"

#include "platform/Engine.h"
#include "platform/emitter/ShotController.h"
#include "platform/render/Animator.h"

namespace sky {

void AttackAnimationHook::Install(Engine& engine) {
    engine.emitterHooks().beforeShot = &AttackAnimationHook::BeforeShot;
}

float AttackAnimationHook::BeforeShot(ShotController& controller) {
    Animator* animator = controller.GetComponent<Animator>();
    if (!animator) return 0;
    animator->SetTrigger("isAnim");
    return kLead;
}

}  // namespace sky
