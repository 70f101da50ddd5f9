#pragma once
// An icon promotion: shows one game of the icon feed, asks for the next one every `timeRepeat` seconds
// of game time when `isAutoRandom`, opens the game's store page when tapped, and can be closed
// (deactivated; shown again later, it asks for the next game).

#include "platform/Component.h"
#include "services/promotion/MoregameInfor.h"
#include "services/promotion/MoregameManager.h"

namespace sky {

class RawImage;

class MoregameItemUi : public Component {
  public:
    bool UseNativeSize = false;
    RawImage* IconView = nullptr;
    MoregameInfor Infor;  ///< the editor record until the feed hands out a game
    bool IsLoading = false;
    bool isAutoRandom = false;
    float timeRepeat = 10.0f;  ///< seconds of game time
    bool _isInited = false;

    MoregameItemUi();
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
};

}  // namespace sky
