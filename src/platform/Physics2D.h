#pragma once
// 2D trigger physics on Box2D 2.4, and queries.
//
// Every collider lives on a Box2D body: the Rigidbody2D of its object or of its nearest ancestor, else a
// body of its own that follows the transform. Kinematic and static bodies are moved to their transform
// before each step; dynamic bodies are simulated (gravity, forces, drag; semi-implicit Euler, as Box2D
// integrates) and write their pose back. So that any two trigger shapes meet (Box2D makes no contact
// between two non-dynamic bodies), every Box2D body is a dynamic one that only Physics2D moves; Box2D
// keeps the shapes, finds the overlapping pairs and answers the queries.
//
// Contacts: Box2D's callbacks only record which shape pairs touch. After the step the changes are
// delivered (OnTriggerEnter2D / OnTriggerExit2D to the components of both objects, once per overlap
// start / end), outside any Box2D callback, so handlers may spawn, destroy and deactivate freely. An
// enter reaches a side only while both shapes are still enabled on active objects that are not being
// destroyed; disabling a shape ends its overlaps (the exit reaches the sides still active, at the next
// delivery, unless the shape was destroyed by then). Rebuilding a shape (a scale change) or moving it to
// another body reports nothing.
// Overlaps are judged on the poses after the step (dynamic bodies moved, the others where their
// transforms are).
//
// Queries see the shapes where the last synchronisation put them: each physics step, the first query of
// each frame, and SyncTransforms(). Layer masks: bit n selects layer n (GameObject::layer). Overlap queries
// that keep coming while nothing moves are answered from a grid of the shapes (ShapeGrid), with the same
// shapes in the same order as Box2D's own query.

#include <limits>
#include <memory>
#include <vector>

#include "platform/Camera.h"
#include "platform/Math.h"

namespace sky {

class Engine;
class Collider2D;
class Rigidbody2D;
class TouchSurface;

constexpr int kAllLayers = -1;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point{};
    Vector2 normal{};
    float distance = 0;
    explicit operator bool() const { return collider != nullptr; }
};

/// A hit of the camera ray against a 3D touch surface.
struct RaycastHit {
    TouchSurface* surface = nullptr;
    Vector3 point{};
    float distance = 0;
    explicit operator bool() const { return surface != nullptr; }
};

class Physics2D {
  public:
    explicit Physics2D(Engine& engine);
    ~Physics2D();
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    /// World units per second squared; read at every step.
    Vector2 gravity{0, -9.81f};

    /// One physics step of `dt` seconds (> 0), then the trigger contacts of that step. Called by the engine.
    void Step(float dt);
    /// Moves every shape to its transform now (queries otherwise see the poses of the last sync).
    void SyncTransforms();

    /// The first collider the ray meets on the given layers, within `distance` (world units). A collider
    /// containing the origin is hit at distance 0 (normal opposite the direction); a zero direction
    /// finds only such colliders.
    RaycastHit2D Raycast(Vector2 origin, Vector2 direction,
                         float distance = std::numeric_limits<float>::infinity(), int layerMask = kAllLayers);
    /// A collider whose shape overlaps the circle on the given layers, or null.
    Collider2D* OverlapCircle(Vector2 center, float radius, int layerMask = kAllLayers);
    std::vector<Collider2D*> OverlapCircleAll(Vector2 center, float radius, int layerMask = kAllLayers);
    /// The same into a caller's list (cleared first), so per-step queries need not allocate.
    void OverlapCircleAll(Vector2 center, float radius, std::vector<Collider2D*>& found,
                          int layerMask = kAllLayers);
    /// The nearest touch surface the ray enters (unlimited length unless given), on the given layers. A ray
    /// starting inside a surface does not hit it.
    RaycastHit Raycast3D(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                         int layerMask = kAllLayers);

    /// Number of bodies in the world (benchmarks, tests).
    int bodyCount() const;

    // Hooks for the physics components.
    void AddCollider(Collider2D& c);
    void RemoveCollider(Collider2D& c);
    void ForgetCollider(Collider2D& c);  ///< the collider is being destroyed
    /// Enters the colliders of an object made ahead of play (a pool's) in the contact table now, and
    /// keeps a body record for each, so their first activation in play allocates nothing there.
    void Reserve(const GameObject& object);
    void AddBody(Rigidbody2D& b);
    void RemoveBody(Rigidbody2D& b);
    void AddSurface(TouchSurface& s);
    void RemoveSurface(TouchSurface& s);

  private:
    void SyncIfStale();
    /// Calls `visit(collider)` for each shape on the layers overlapping the circle until it returns false.
    template <typename Visit>
    void VisitOverlaps(Vector2 center, float radius, int layerMask, Visit visit);

    struct Impl;
    Engine& engine_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sky
