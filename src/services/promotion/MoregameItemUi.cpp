/*
 * Binds the widget to the icon feed; closing only deactivates the object.
 */
#include "services/promotion/MoregameItemUi.h"

#include "platform/GameObject.h"

namespace sky {

MoregameItemUi::MoregameItemUi() : MoregameWidget(MoregameFeed::Icons) {}

void MoregameItemUi::OnClickClose() {
    gameObject().SetActive(false);
}

}  // namespace sky
