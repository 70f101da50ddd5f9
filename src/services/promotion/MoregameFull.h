#pragma once
// The full-screen promotion: one random game of the full-screen feed, in the picture of the screen's
// orientation, over a black backdrop. Tapped: the game's store page. Closed: the object is destroyed.

#include "platform/Component.h"
#include "services/promotion/MoregameInfor.h"
#include "services/promotion/MoregameManager.h"

namespace sky {

class RawImage;

class MoregameFull : public Component {
  public:
    bool UseNativeSize = false;
    RawImage* IconView = nullptr;
    MoregameInfor Infor;
    bool IsLoading = false;
    bool isAutoRandom = false;
    float timeRepeat = 10.0f;
    bool _isInited = false;
    GameObject* imgBlack = nullptr;  ///< the backdrop, shown with the picture

    MoregameFull();
    void Load(ContentReader& reader) override;
    void OnEnable() override;
    void Start() override;

    void LoadMoregame();
    void AutoChangeGetMore();
    void IAutoChangeGetMore();
    void ApplyMoregameInfor(const Texture& texture);
    void OnClick();
    void OnClickClose();

  private:
    Routine DelayGetMore();
    void ShowDecor(bool shown);
};

}  // namespace sky
