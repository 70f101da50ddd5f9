#pragma once
// What the promotion widgets share: a picture view showing one game of a feed. Once the feed is in, the
// widget asks it for a game, again every `timeRepeat` seconds of game time when `isAutoRandom`, and again
// whenever it is shown anew. Tapped, it opens the game's store page; how it closes is the widget's own.

#include "platform/Component.h"
#include "services/promotion/MoregameInfor.h"
#include "services/promotion/PictureCache.h"

namespace sky {

class RawImage;

/// The feed a widget takes its games from: the icon sheet's or the full-screen sheet's.
enum class MoregameFeed { Icons, FullScreen };

class MoregameWidget : public Component {
  public:
    bool UseNativeSize = false;
    RawImage* IconView = nullptr;
    MoregameInfor Infor;  ///< the editor record until the feed hands out a game
    bool IsLoading = false;
    bool isAutoRandom = false;
    float timeRepeat = 10.0f;  ///< seconds of game time
    bool _isInited = false;

    void Load(ContentReader& reader) override;
    void OnEnable() override;
    void Start() override;

    MoregameFeed feed() const { return feed_; }
    void LoadMoregame();
    void AutoChangeGetMore();
    void IAutoChangeGetMore();
    /// Shows the picture (decoding it when it is shown for the first time). False for one that will not
    /// decode: the widget stays as it was, ready for the next game.
    bool ApplyMoregameInfor(const Picture& picture);
    void OnClick();
    virtual void OnClickClose() = 0;

  protected:
    explicit MoregameWidget(MoregameFeed feed);
    /// What the widget shows around its picture, shown only with a picture in.
    virtual void ShowDecor(bool shown);

  private:
    Routine DelayGetMore();
    bool FeedLoaded() const;

    MoregameFeed feed_;
};

}  // namespace sky
