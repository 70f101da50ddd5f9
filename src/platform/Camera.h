#pragma once
// Orthographic camera looking along +z. orthographicSize is half the visible height in world units;
// the visible width follows the screen's aspect ratio.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Tag.h"

namespace sky {

struct Ray {
    Vector3 origin;
    Vector3 direction;
};

class Camera : public Component {
  public:
    float orthographicSize = 5.0f;
    Color backgroundColor{0, 0, 0, 1};

    /// The tag that makes a camera the main one.
    static inline const Tag kMainTag{"MainCamera"};

    /// The enabled camera tagged "MainCamera", or else any enabled camera; null when none. Cameras
    /// register as they are enabled, so this costs a look at the enabled cameras only.
    static Camera* main(const Engine& engine);

    /// The visible world in world units.
    struct Extents {
        float width = 0, height = 0;
    };
    /// What the main camera shows; with no camera, what a default one would show on this screen.
    static Extents VisibleWorld(const Engine& engine);

    float aspect() const;
    float worldHeight() const { return orthographicSize * 2.0f; }
    float worldWidth() const { return worldHeight() * aspect(); }

    /// Screen pixels (origin bottom left) to world; z of the result is the camera's z plus screen.z.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    /// The ray from the camera through a screen point, pointing along +z.
    Ray ScreenPointToRay(Vector2 screen) const;

    void Load(ContentReader& reader) override;
};

}  // namespace sky
