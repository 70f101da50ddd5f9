#include "playfield/AttackAnimationHook.h"

#include "platform/emitter/ShotController.h"
#include "platform/render/Animator.h"

namespace sky {

void AttackAnimationHook::Install() {
    ShotController::SetBeforeShotHook(&AttackAnimationHook::BeforeShot);
}

float AttackAnimationHook::BeforeShot(ShotController& controller) {
    Animator* animator = controller.GetComponent<Animator>();
    if (!animator) return 0;
    animator->SetTrigger("isAnim");
    return kLead;
}

}  // namespace sky
