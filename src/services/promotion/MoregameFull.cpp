/*
 * Ties the black backdrop and the picture's frame to the show and hide steps of the base widget,
 * and destroys the whole object on closing.
 */
#include "services/promotion/MoregameFull.h"

#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/RawImage.h"

namespace sky {

MoregameFull::MoregameFull() : MoregameWidget(MoregameFeed::FullScreen) {}

void MoregameFull::Load(ContentReader& r) {
    MoregameWidget::Load(r);
    r.ReadRef("imgBlack", imgBlack);
}

// The backdrop and the picture's own frame (its first child).
void MoregameFull::ShowDecor(bool shown) {
    if (imgBlack) imgBlack->SetActive(shown);
    // Child 0 is fetched only when the picture has a child.
    if (IconView && IconView->gameObject().childCount() > 0)
        IconView->gameObject().GetChild(0)->SetActive(shown);
}

void MoregameFull::OnClickClose() {
    engine().Destroy(gameObject());
}

}  // namespace sky
