#pragma once
// Base of the 2D collision shapes. In this game every shape is a trigger: contacts are reported (to the
// components of the shape's object, and of its body's object when that is another one), nothing bounces.
//
// A shape belongs to the Box2D body of the nearest enabled Rigidbody2D on its object or an ancestor
// (placed relative to that body), else to a body of its own that follows its transform. Shapes scale with
// the transform's lossy scale; a change of scale, offset or size is picked up at the next physics step.
// Re-parenting a shape under another body takes effect at its next enable.

#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"

class b2Body;
class b2Fixture;
struct b2FixtureDef;

namespace sky {

class Rigidbody2D;
struct PhysicsBody;

/// A shape object's frame inside its body's frame: a local point p lands on position + R(angle)(scale * p).
struct ShapeFrame {
    Vector2 position{};
    float angle = 0;  ///< radians
    Vector2 scale{1, 1};
    bool operator==(const ShapeFrame&) const = default;
};

class Collider2D : public Component {
  public:
    ~Collider2D() override;

    /// Kept for content; the shape reports contacts either way and never pushes other shapes.
    bool isTrigger = true;
    /// Centre of the shape in the object's local space (scaled with it), world units.
    Vector2 offset{};

    /// The body the shape belongs to (own or an ancestor's), or null for a shape that follows its transform
    /// (or that is disabled).
    Rigidbody2D* attachedRigidbody() const;

    void Load(ContentReader& reader) override;
    void OnEnable() override;
    void OnDisable() override;

  protected:
    /// Creates the Box2D sensor fixture of this shape on `body`, placed by `frame`.
    virtual b2Fixture* CreateFixture(b2Body& body, const ShapeFrame& frame) = 0;
    /// The shape's own size fields (box size, or the circle radius twice), to notice edits.
    virtual Vector2 extent() const = 0;
    /// Every shape's fixture settings: a sensor, no density, this collider as user data.
    void FillFixtureDef(b2FixtureDef& def) const;

  private:
    friend class PhysicsWorld;
    friend class ContactTracker;

    std::uint32_t contactId_ = 0;  // 0 until the physics world first sees the shape
    PhysicsBody* attached_ = nullptr;
    b2Fixture* fixture_ = nullptr;
    ShapeFrame builtFrame_{};
    Vector2 builtOffset_{};
    Vector2 builtExtent_{};
};

}  // namespace sky
