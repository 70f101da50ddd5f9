#pragma once
// A physics body for the colliders on its object and its children.
//
// Dynamic bodies are simulated (gravity times gravityScale, forces, drag) and write their pose back to
// the transform after each physics step (x, y and rotation; z is kept); moving the transform of a dynamic
// body teleports it, keeping its velocity. Kinematic and static bodies follow their transform: forces and
// velocities do not move them (their velocity reads 0). Fields edited at run time (bodyType included)
// take effect at the next physics step. Without an active body (disabled component or object) the
// motion calls do nothing.

#include "platform/Component.h"
#include "platform/Math.h"

namespace sky {

struct PhysicsBody;

enum class BodyType { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D : public Component {
  public:
    ~Rigidbody2D() override;

    BodyType bodyType = BodyType::Dynamic;
    float gravityScale = 1.0f;  ///< multiplies the world's gravity (dynamic bodies)
    float mass = 1.0f;          ///< kg, > 0; the rotational inertia follows from the shapes' areas
    float drag = 0.0f;          ///< linear damping, 1/s, >= 0
    float angularDrag = 0.05f;  ///< angular damping, 1/s, >= 0
    bool freezeRotation = false;

    Vector2 velocity() const;  ///< world units per second
    void SetVelocity(Vector2 v);
    float angularVelocity() const;  ///< degrees per second, counter-clockwise
    void SetAngularVelocity(float degPerSecond);
    /// Force: newtons applied over the next physics step. Impulse: an instant change of momentum (N s).
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    /// Force: N m over the next physics step. Impulse: an instant change of angular momentum.
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    void Load(ContentReader& reader) override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    bool simulated() const;  // has a body that Box2D moves
    PhysicsBody* record_ = nullptr;
};

}  // namespace sky
