#pragma once
// The damage a bullet does. It switches itself off at once and stays off: it only carries `_Power`.

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace sky {

class Rigidbody2D;

class BulletController : public Component {
  public:
    float _Power = 1.0f;
    Rigidbody2D* rigid = nullptr;

    /// The object tagged "GenEnemy", looked up on first use and again only once it is gone.
    GameObject* genEnemy();

    void Load(ContentReader& reader) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;

  private:
    ObjectHandle genEnemy_;
};

}  // namespace sky
