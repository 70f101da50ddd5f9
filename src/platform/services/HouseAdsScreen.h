#pragma once
// What the house ads draw: a banner strip at the bottom of the screen and one full-screen panel for
// interstitials and rewarded videos, on a canvas above every other. The panel always carries its close
// button, and its backdrop takes every press, so nothing under it can be reached while it is open.
// The buttons call the handlers the SDK sets; the SDK tells the screen what to show.

#include <functional>
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/RgbImage.h"
#include "platform/services/AdUnit.h"

namespace sky {

class RawImage;
class Text;
class RectTransform;

class HouseAdsScreen : public Component {
  public:
    /// Builds the screen's objects under `parent` (a root that survives scene loads), hidden.
    static HouseAdsScreen& Build(Engine& engine, GameObject& parent, int sortingOrder);

    /// Pressed controls: the creative or its install button, the close button, the banner.
    std::function<void()> onClick, onClose, onBannerClick;

    HouseAdsScreen();
    /// Shows the banner strip with this creative (null image: the title alone), or hides it.
    void ShowBanner(bool shown, AdSize size, const std::shared_ptr<const RgbImage>& image,
                    const std::string& title);
    /// Shows the full-screen panel, or hides it. A video panel has a countdown line.
    void ShowPanel(bool shown, bool video, const std::shared_ptr<const RgbImage>& image,
                   const std::string& title);
    /// The video's countdown line.
    void SetCountdown(const std::string& text);
    bool bannerShown() const;
    bool panelShown() const;
    const std::string& countdown() const;

  private:
    GameObject* banner_ = nullptr;
    RectTransform* bannerRect_ = nullptr;
    RawImage* bannerIcon_ = nullptr;
    Text* bannerTitle_ = nullptr;
    GameObject* panel_ = nullptr;
    RawImage* panelImage_ = nullptr;
    Text* panelTitle_ = nullptr;
    Text* countdown_ = nullptr;
};

}  // namespace sky
