#pragma once
// The pattern emitter's bullet pool: one per scene, on a root object "BulletPool" at the origin that it
// makes on first use. Its bullets are its children, so their local position is their world position.
//
// Bullets are template instances (tag, sprite, trigger shape) kept for reuse: Spawn takes a free one or
// builds one, Release deactivates it and keeps it. Prepare builds one ahead of need (inactive, its steps
// run when first spawned), so play whose bullets were prepared builds none. Every physics step, before the
// physics step, the pool moves every live bullet along its up direction by speed x the step time and then
// tests it against the physics world's shapes.
//
// Contacts: a bullet is not a physics body. Its template's Collider2D (and Rigidbody2D) are switched off
// when the bullet is made; the pool tests a circle per bullet against the world's shapes (radius: a
// circle shape's radius, or half the longer side of a box shape, times the scale) and delivers
// OnTriggerEnter2D / OnTriggerExit2D, once per touch start / end, to the components of both objects
// (the touched shape's body object too), passing the bullet's switched-off shape as the other collider.
// So thousands of bullets cost one small query each instead of thousands of moving bodies in the
// broad phase, and bullets never meet each other. Pattern speeds are capped (BulletPattern::kMaxSpeed)
// so no bullet jumps across a target between two steps. Nothing moves while the game is paused.
//
// The game can replace the straight flight of a bullet through the move hook (homing).

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

namespace sky {

class Bullet;
class Engine;
struct Template;

class BulletPool : public Component {
  public:
    /// The pool of the engine's current scene; made (as a root object "BulletPool") when there is none.
    static BulletPool& Of(Engine& engine);

    /// A bullet of `prefab` in play at a world point, heading `headingDeg` (0 = +y, counter-clockwise),
    /// flying at `speed` world units per second. Its enabled steps run inside the call.
    Bullet& Spawn(const Template& prefab, Vector3 position, float headingDeg, float speed);

    /// Takes a bullet out of play: deactivated and kept for reuse, or destroyed when `destroy`.
    /// Releasing a bullet that is already free does nothing; an object that is no pooled bullet is destroyed.
    static void Release(GameObject& bullet, bool destroy = false);
    /// Releases every live bullet (clean-up between runs).
    void ReleaseAll();
    /// Builds one more bullet of `prefab` and keeps it free.
    void Prepare(const Template& prefab);

    int liveCount() const { return static_cast<int>(live_.size()); }
    int freeCount(const Template& prefab) const;
    /// Bullets of `prefab` the pool holds, live and free.
    int count(const Template& prefab) const;
    const std::vector<Bullet*>& live() const { return live_; }

    /// The first active object with the tag. The answer is kept for the rest of the frame while that
    /// object stays active, so aiming and homing cost one scene search per frame, not one per bullet.
    GameObject* FindTarget(Tag tag);

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

  private:
    friend class Bullet;
    Bullet& Adopt(GameObject& o, const Template& prefab);
    void TakeShapeOff(Bullet& bullet);
    void TestContacts(Bullet& bullet);
    void TakeOut(Bullet& bullet);
    void Forget(Bullet& bullet);

    std::vector<Bullet*> live_;
    std::vector<Collider2D*> hits_;  // scratch list of the contact test
    std::unordered_map<const Template*, std::vector<Bullet*>> free_;
    std::unordered_map<const Template*, int> counts_;
    struct TargetCache {
        Tag tag;
        std::uint64_t frame = 0;
        ObjectHandle target;
    } target_;
};

}  // namespace sky
