#pragma once
// Tells the player, once per launch, that progress is not being saved: the first time the preference
// store reports a problem, its text shows `message` for `seconds` of real time (pauses included).

#include <string>

#include "platform/Component.h"

namespace sky {

class Text;

class SaveNotice : public Component {
  public:
    std::string message;
    float seconds = 6;

    void Load(ContentReader& reader) override;
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

  private:
    Text* text_ = nullptr;
    bool shown_ = false;
    double hideAt_ = 0;
};

}  // namespace sky
