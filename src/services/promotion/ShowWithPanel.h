#pragma once
// Shows an object while a screen of another area is shown: when `panel` becomes shown, `target` is
// activated; when it is hidden, `target` is deactivated. Only the panel's changes count, so a target
// closed by the player stays closed until the panel is shown again. Lets a promotion sit over a menu
// that belongs to another part of the scene. A destroyed target is left alone.

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace sky {

class ShowWithPanel : public Component {
  public:
    GameObject* panel = nullptr;
    GameObject* target = nullptr;

    void Load(ContentReader& reader) override;
    void Awake() override;
    void Update() override;

  private:
    ObjectHandle panel_, target_;
    bool panelShown_ = false;
};

}  // namespace sky
