#pragma once
// The full-screen promotion: one random game of the full-screen feed, in the picture of the screen's
// orientation, over a black backdrop. Closed: the object is destroyed.

#include "services/promotion/MoregameWidget.h"

namespace sky {

class MoregameFull : public MoregameWidget {
  public:
    GameObject* imgBlack = nullptr;  ///< the backdrop, shown with the picture

    MoregameFull();
    void Load(ContentReader& reader) override;
    void OnClickClose() override;

  protected:
    void ShowDecor(bool shown) override;
};

}  // namespace sky
