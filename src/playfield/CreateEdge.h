#pragma once
// Builds the four trigger walls just outside the visible area when it is created: the top and bottom
// walls touch the view's edges from outside, the side walls stand 1 unit beyond them.

#include "platform/Component.h"
#include "platform/Math.h"

namespace sky {

class Camera;

class CreateEdge : public Component {
  public:
    float colDepth = 4.0f;  ///< wall thickness, world units
    float zPosition = 0.0f;
    Vector2 screenSize{};  ///< half the visible width (x) and height (y)
    Transform* topCollider = nullptr;
    Transform* bottomCollider = nullptr;
    Transform* leftCollider = nullptr;
    Transform* rightCollider = nullptr;
    Vector3 cameraPos{};

    void Load(ContentReader& reader) override;
    void Awake() override;

  private:
    Transform& MakeWall(const char* name);
    void Place(const Camera& cam);
};

}  // namespace sky
