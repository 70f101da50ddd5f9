#pragma once
// The Box2D world behind Physics2D: a body for every active Rigidbody2D and for every shape without
// one, a sensor fixture for every enabled shape, and the pose exchange with the transforms.
//
// Every shape is a sensor, so Box2D's solver would have no constraint to solve: it would only integrate
// velocities, at the cost of one island (and its profiling timers) per body. Simulated bodies are
// therefore integrated here, with the same semi-implicit Euler step, and Box2D is stepped with a zero
// time step, which finds new pairs and updates the contacts without solving anything.

#include <box2d/b2_world.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Math.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace sky {

class ContactTracker;
class GameObject;

/// One Box2D body and what it stands for.
struct PhysicsBody {
    b2Body* body = nullptr;
    Rigidbody2D* rigidbody = nullptr;  ///< null: the own body of one shape, driven by its transform
    GameObject* object = nullptr;      ///< whose transform the body follows or moves
    std::vector<Collider2D*> colliders;
    Vector2 position{};  ///< pose last pushed into Box2D or written back from it
    float rotation = 0;  ///< degrees
    // Motion of a simulated body (see PhysicsWorld::Integrate).
    Vector2 velocity{};         ///< world units per second
    float angularVelocity = 0;  ///< radians per second
    Vector2 force{};            ///< accumulated until the next step
    float torque = 0;
    float invMass = 1, invInertia = 0;  ///< inertia about the centre of mass
    Vector2 localCenter{};              ///< centre of mass in the body's frame
    // The rigidbody's settings as last applied.
    BodyType type = BodyType::Kinematic;
    float mass = 0;
    size_t slot = 0;  ///< index in PhysicsWorld's list
    bool driven() const { return !rigidbody || type != BodyType::Dynamic; }
};

class PhysicsWorld {
  public:
    explicit PhysicsWorld(ContactTracker& contacts);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    b2World& world() { return world_; }
    int bodyCount() const { return world_.GetBodyCount(); }
    /// Changes whenever a fixture is made, destroyed or moved (so whatever was read from the world is stale).
    std::uint64_t revision() const { return revision_; }

    /// Gives an enabled shape its fixture, on the nearest active body or on a body of its own.
    void AttachCollider(Collider2D& c);
    /// Removes a shape's fixture (and its own body); its overlaps end.
    void DetachCollider(Collider2D& c) { Detach(c, true); }
    /// Makes the rigidbody's body and moves the shapes below it onto it.
    void AddBody(Rigidbody2D& rb);
    /// Removes the rigidbody's body; shapes below it that stay enabled move to the next body up, or
    /// to bodies of their own.
    void RemoveBody(Rigidbody2D& rb);

    /// Keeps a body record ready for each of `shapes` colliders (those made ahead by pools included), so
    /// spawning them in play makes none.
    void KeepBodies(std::size_t shapes);

    /// Before a step or a query: body settings, transform poses and changed shapes into Box2D.
    void PushPoses();
    /// Moves the simulated bodies by `dt` seconds and writes their poses into their transforms.
    void Integrate(float dt, Vector2 gravity);

  private:
    PhysicsBody& NewBody(GameObject& object, Rigidbody2D* rb);
    void FreeBody(PhysicsBody& rec);
    PhysicsBody& EnsureBody(Rigidbody2D& rb);
    void Detach(Collider2D& c, bool real);
    void Place(Collider2D& c, Rigidbody2D* rb);
    void BuildFixture(PhysicsBody& rec, Collider2D& c);
    void PushPose(PhysicsBody& rec);
    bool Reshape(PhysicsBody& rec);
    void ApplySettings(PhysicsBody& rec, bool all);
    void UpdateMass(PhysicsBody& rec);
    void Accelerate(PhysicsBody& rec, float dt, Vector2 gravity);
    void MoveTo(PhysicsBody& rec, Vector2 position, float rotationDeg);

    b2World world_;
    ContactTracker& contacts_;
    std::vector<std::unique_ptr<PhysicsBody>> bodies_;
    std::vector<std::unique_ptr<PhysicsBody>> spare_;  // records kept for reuse: no allocation per spawn
    std::vector<Collider2D*> scratch_;
    std::uint64_t revision_ = 0;
};

}  // namespace sky
