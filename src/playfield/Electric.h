#pragma once
// The electric hazard: kills the ship outright (shield or not) and swallows the ship's bullets, each
// with one small explosion where it touched.

#include "platform/Component.h"

namespace sky {

struct Template;

class Electric : public Component {
  public:
    Transform* objectPool = nullptr;  ///< the object tagged "ObjectPool", found on the first frame
    const Template* explosionBulletPlayer = nullptr;

    void Load(ContentReader& reader) override;
    void Start() override;
    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace sky
