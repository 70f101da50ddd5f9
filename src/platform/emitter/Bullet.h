#pragma once
// The emitter's part of every bullet: its speed, its touch radius and the pool it belongs to. The bullet
// pool adds it to each bullet it makes; bullets have no per-frame step of their own (the pool moves them
// and tests their contacts all at once).

#include <array>
#include <limits>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

namespace sky {

class BulletPool;
class Collider2D;
struct Template;

class Bullet : public Component {
  public:
    float speed = 0;       ///< world units per second along the bullet's up direction
    ObjectHandle shooter;  ///< the object whose shot controller fired it (may be gone by now)

    BulletPool* pool() const { return pool_; }
    const Template* prefab() const { return prefab_; }
    /// In play: taken from the pool and not yet released.
    bool live() const { return slot_ >= 0; }
    /// The unit up direction of the bullet (cached; worked out again when its rotation changed).
    Vector2 Direction();
    /// The template's trigger shape, kept switched off: the pool tests it itself (see BulletPool).
    Collider2D* shape() const { return shape_; }
    /// Radius of the circle the pool tests for contacts, world units.
    float radius() const { return radius_; }

    void OnDestroy() override;

  private:
    friend class BulletPool;
    BulletPool* pool_ = nullptr;
    const Template* prefab_ = nullptr;
    int slot_ = -1;  // index in the pool's live list
    Collider2D* shape_ = nullptr;
    float radius_ = 0;
    // The shapes it touched at the last contact test, to report each touch once at its start and end.
    struct Touch {
        Collider2D* collider = nullptr;
        ObjectHandle object;
    };
    static constexpr int kMaxTouches = 6;
    std::array<Touch, kMaxTouches> touches_{};
    int touchCount_ = 0;
    float dirRotation_ = std::numeric_limits<float>::quiet_NaN();
    Vector2 dir_{0, 1};
};

}  // namespace sky
