#pragma once
// The ads test screen: four buttons that show and hide the banner, show an interstitial and a
// rewarded video, and marks that light up when their callbacks come back.

#include <vector>

#include "platform/Component.h"

namespace sky {

class Button;

class TestAds : public Component {
  public:
    Button* btnShowBanner = nullptr;
    Button* btnHideBanner = nullptr;
    Button* btnShowFull = nullptr;
    Button* btnShowVideo = nullptr;
    GameObject* completeFull = nullptr;
    std::vector<GameObject*> completeVideo;  ///< [0] shown after a reward, [1] after a close without

    TestAds();
    void Load(ContentReader& reader) override;
    void Start() override;
    /// For a button: asks for an interstitial.
    void LoadShowFull();
    void CompleteFull();
    void CompleteVideo(bool complete);

  private:
    void Bind(Button* button, const char* operation);
};

}  // namespace sky
