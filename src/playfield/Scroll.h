#pragma once
// Makes the background look endless: slides its material's texture with the game clock. Each scene
// start picks one of the background looks at random.

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/render/Material.h"

namespace sky {

class SpriteRenderer;

class Scroll : public Component {
  public:
    float speed = 0.1f;  ///< texture offset per second of game time, in texture repeats
    SpriteRenderer* rend = nullptr;
    bool isRightLeft = false;  ///< slide along x instead of y
    std::vector<Material> LstMaterials;
    Vector2 offset{};

    void Load(ContentReader& reader) override;
    void Start() override;
    void Update() override;
};

}  // namespace sky
