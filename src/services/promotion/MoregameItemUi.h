#pragma once
// An icon promotion: a game of the icon feed, whose widgets share one rotation. Closed, it is
// deactivated; shown again later, it asks for the next game.

#include "services/promotion/MoregameWidget.h"

namespace sky {

class MoregameItemUi : public MoregameWidget {
  public:
    MoregameItemUi();
    void OnClickClose() override;
};

}  // namespace sky
