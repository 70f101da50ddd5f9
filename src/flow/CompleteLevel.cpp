/*
 * Ends the level banner: OnCompleteAnim, exposed by name, clears the "levelAnim" flag that
 * UIManager::OnCompleteLevel sets, then hides the text that call showed.
 */
#include "flow/CompleteLevel.h"

#include "flow/UIManager.h"
#include "platform/GameObject.h"
#include "platform/render/Animator.h"
#include "platform/ui/Text.h"

namespace sky {

CompleteLevel::CompleteLevel() {
    Expose("OnCompleteAnim", [this] { OnCompleteAnim(); });
}

void CompleteLevel::OnCompleteAnim() {
    if (auto* anim = GetComponent<Animator>()) anim->SetBool("levelAnim", false);
    if (UIManager::Instance) UIManager::Instance->levelText->gameObject().SetActive(false);
}

}  // namespace sky
