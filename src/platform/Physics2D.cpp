#include "platform/Physics2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_fixture.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/ShapeGrid.h"
#include "platform/physics/TouchSurface.h"

namespace sky {
namespace {

// Box2D is stepped with no time (see PhysicsWorld.h): it only finds and updates contacts, so its solver
// iterations do not matter.
constexpr int kVelocityIterations = 1;
constexpr int kPositionIterations = 1;
// An unlimited ray is cast this far (world units); the hit is then refined on the shape it found.
constexpr float kLongestRay = 1.0e4f;
// Half the side of the box searched for shapes containing a ray's origin (world units).
constexpr float kPointProbe = 1.0e-4f;
// Overlap queries on an unchanged world after which the shape grid is worth building: below it, a world
// that changes between single queries is asked through Box2D's tree instead.
constexpr int kQueriesBeforeGrid = 8;
// Widens the query box for the grid, far beyond the rounding of the exact test's tolerance (world units).
constexpr float kGridMargin = 1.0e-3f;
// Two circles whose gap is further from zero than this are judged without Box2D (world units): Box2D's own
// test counts a gap under 10 float epsilons as touching, and rounds far more finely than this.
constexpr float kSureDistance = 1.0e-4f;

bool OnLayers(const Collider2D& c, int layerMask) {
    int layer = c.gameObject().layer;
    return layer >= 0 && layer < 32 && ((static_cast<std::uint32_t>(layerMask) >> layer) & 1u) != 0;
}

Collider2D& ColliderOf(b2Fixture* f) {
    return *reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

b2Vec2 ToB2(Vector2 v) {
    return {v.x, v.y};
}

/// Calls `visit(fixture)` for every fixture whose bounding box meets `box`, until it returns false.
template <class Visit>
void Query(b2World& world, const b2AABB& box, Visit visit) {
    struct Callback : b2QueryCallback {
        Visit& visit;
        explicit Callback(Visit& v) : visit(v) {}
        bool ReportFixture(b2Fixture* fixture) override { return visit(fixture); }
    } callback(visit);
    world.QueryAABB(&callback, box);
}

b2AABB Around(Vector2 center, float half) {
    b2AABB box;
    box.lowerBound.Set(center.x - half, center.y - half);
    box.upperBound.Set(center.x + half, center.y + half);
    return box;
}

/// A shape on the layers that contains the point, or null.
Collider2D* ShapeAt(b2World& world, Vector2 point, int layerMask) {
    Collider2D* found = nullptr;
    Query(world, Around(point, kPointProbe), [&](b2Fixture* f) {
        if (!OnLayers(ColliderOf(f), layerMask) || !f->TestPoint(ToB2(point))) return true;
        found = &ColliderOf(f);
        return false;
    });
    return found;
}

/// The nearest shape on the layers that the segment from `origin` along `dir` (unit) enters.
RaycastHit2D CastRay(b2World& world, Vector2 origin, Vector2 dir, float length, int layerMask) {
    struct Callback : b2RayCastCallback {
        int mask = 0;
        b2Fixture* best = nullptr;
        float fraction = 1;
        float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float fr) override {
            if (!OnLayers(ColliderOf(f), mask)) return -1;  // ignore and go on
            best = f;
            fraction = fr;
            return fr;  // only nearer shapes from now on
        }
    } callback;
    callback.mask = layerMask;
    world.RayCast(&callback, ToB2(origin), ToB2(origin + dir * length));
    if (!callback.best) return {};
    // Again on the one shape over a short segment, so that a long ray keeps its precision.
    float along = callback.fraction * length, reach = along + 1.0f;
    b2RayCastInput input{ToB2(origin), ToB2(origin + dir * reach), 1.0f};
    b2RayCastOutput out{};
    if (callback.best->RayCast(&out, input, 0)) along = out.fraction * reach;
    return {&ColliderOf(callback.best), origin + dir * along, {out.normal.x, out.normal.y}, along};
}

enum class Overlap { No, Yes, Unsure };

/// Two circles, decided at once unless they nearly touch; every other shape is left to Box2D's exact test.
Overlap CircleOverlap(const ShapeGrid::Shape& s, const b2CircleShape& query) {
    if (s.radius < 0) return Overlap::Unsure;
    const float d2 = b2DistanceSquared(s.center, query.m_p);
    const float reach = s.radius + query.m_radius;
    if (d2 > (reach + kSureDistance) * (reach + kSureDistance)) return Overlap::No;
    if (reach > kSureDistance && d2 < (reach - kSureDistance) * (reach - kSureDistance)) return Overlap::Yes;
    return Overlap::Unsure;
}

bool OnLayers(const TouchSurface& s, int layerMask) {
    int layer = s.gameObject().layer;
    return layer >= 0 && layer < 32 && ((static_cast<std::uint32_t>(layerMask) >> layer) & 1u) != 0;
}

/// Where the ray (unit direction) enters the surface's box: the latest entry across the three pairs of
/// planes. Negative when it misses or starts inside.
float SlabEntry(const Ray& ray, Vector3 dir, const TouchSurface& s) {
    Vector3 c = s.transform().position() + s.center;
    const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z}, d[3] = {dir.x, dir.y, dir.z};
    const float mid[3] = {c.x, c.y, c.z};
    const float half[3] = {std::abs(s.size.x) / 2, std::abs(s.size.y) / 2, std::abs(s.size.z) / 2};
    float enter = -std::numeric_limits<float>::infinity(), leave = std::numeric_limits<float>::infinity();
    for (int a = 0; a < 3; ++a) {
        float lo = mid[a] - half[a] - o[a], hi = mid[a] + half[a] - o[a];
        if (std::abs(d[a]) < 1e-12f) {
            if (lo > 0 || hi < 0) return -1;  // parallel to this pair of planes and outside them
            continue;
        }
        float t1 = lo / d[a], t2 = hi / d[a];
        enter = std::max(enter, std::min(t1, t2));
        leave = std::min(leave, std::max(t1, t2));
    }
    return enter <= leave ? enter : -1;
}

}  // namespace

struct Physics2D::Impl {
    ContactTracker contacts;
    PhysicsWorld world{contacts};
    std::vector<TouchSurface*> surfaces;
    std::uint64_t syncedFrame = UINT64_MAX;
    // Overlap queries: the grid of the world's shapes as of `gridRevision`, and a scratch list of hits.
    ShapeGrid grid;
    std::uint64_t gridRevision = UINT64_MAX;
    std::uint64_t queriedRevision = UINT64_MAX;
    int queriesAtRevision = 0;
    std::vector<std::pair<std::uint32_t, b2Fixture*>> hits;  // rank in Box2D's order, fixture

    /// The grid, when it is current or worth rebuilding for the world as it is; else null.
    const ShapeGrid* Grid();
};

const ShapeGrid* Physics2D::Impl::Grid() {
    const std::uint64_t now = world.revision();
    if (gridRevision == now) return &grid;
    if (queriedRevision != now) {
        queriedRevision = now;
        queriesAtRevision = 0;
    }
    if (++queriesAtRevision <= kQueriesBeforeGrid) return nullptr;
    grid.Rebuild(world.world());
    gridRevision = now;
    return &grid;
}

Physics2D::Physics2D(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {}
Physics2D::~Physics2D() = default;

void Physics2D::Step(float dt) {
    if (!(dt > 0)) return;
    PhysicsWorld& w = impl_->world;
    SyncTransforms();
    w.Integrate(dt, gravity);
    w.world().Step(0.0f, kVelocityIterations, kPositionIterations);
    impl_->contacts.Deliver();
}

void Physics2D::SyncTransforms() {
    impl_->world.PushPoses();
    impl_->syncedFrame = engine_.time().frameCount;
}

void Physics2D::SyncIfStale() {
    if (impl_->syncedFrame != engine_.time().frameCount) SyncTransforms();
}

int Physics2D::bodyCount() const {
    return impl_->world.bodyCount();
}

// --- queries --------------------------------------------------------------------------------------

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    SyncIfStale();
    b2World& world = impl_->world.world();
    Vector2 dir = direction.Normalized();
    if (Collider2D* inside = ShapeAt(world, origin, layerMask)) return {inside, origin, -dir, 0};
    if (dir == Vector2{} || !(distance > 0)) return {};
    return CastRay(world, origin, dir, std::min(distance, kLongestRay), layerMask);
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 center, float radius, int layerMask) {
    std::vector<Collider2D*> found;
    OverlapCircleAll(center, radius, found, layerMask);
    return found;
}

void Physics2D::OverlapCircleAll(Vector2 center, float radius, std::vector<Collider2D*>& found,
                                 int layerMask) {
    found.clear();
    VisitOverlaps(center, radius, layerMask, [&found](Collider2D& c) {
        found.push_back(&c);
        return true;
    });
}

Collider2D* Physics2D::OverlapCircle(Vector2 center, float radius, int layerMask) {
    // The query stops at the first shape, so the per-step magnet and pickup checks allocate nothing.
    Collider2D* first = nullptr;
    VisitOverlaps(center, radius, layerMask, [&first](Collider2D& c) {
        first = &c;
        return false;
    });
    return first;
}

template <typename Visit>
void Physics2D::VisitOverlaps(Vector2 center, float radius, int layerMask, Visit visit) {
    SyncIfStale();
    b2CircleShape circle;
    circle.m_p = ToB2(center);
    circle.m_radius = std::max(radius, 0.0f);
    b2Transform identity;
    identity.SetIdentity();
    auto overlaps = [&](b2Fixture* f) {
        return OnLayers(ColliderOf(f), layerMask) &&
               b2TestOverlap(&circle, 0, f->GetShape(), 0, identity, f->GetBody()->GetTransform());
    };
    // The grid finds the same shapes as Box2D's tree, and reports them in the tree's order.
    if (const ShapeGrid* grid = impl_->Grid()) {
        auto& hits = impl_->hits;
        hits.clear();
        grid->Visit(Around(center, circle.m_radius + kGridMargin), [&](const ShapeGrid::Shape& s) {
            const Overlap o = CircleOverlap(s, circle);
            if (o == Overlap::No) return;
            if (o == Overlap::Yes ? OnLayers(ColliderOf(s.fixture), layerMask) : overlaps(s.fixture))
                hits.emplace_back(s.rank, s.fixture);
        });
        if (hits.size() > 1) std::sort(hits.begin(), hits.end());
        for (const auto& [rank, f] : hits) {
            if (!visit(ColliderOf(f))) return;
        }
        return;
    }
    Query(impl_->world.world(), Around(center, circle.m_radius),
          [&](b2Fixture* f) { return !overlaps(f) || visit(ColliderOf(f)); });
}

RaycastHit Physics2D::Raycast3D(const Ray& ray, float maxDistance, int layerMask) {
    Vector3 dir = ray.direction.Normalized();
    RaycastHit best;
    if (dir == Vector3{}) return best;
    for (TouchSurface* s : impl_->surfaces) {
        if (!OnLayers(*s, layerMask)) continue;
        float t = SlabEntry(ray, dir, *s);
        if (t < 0 || t > maxDistance || (best && t >= best.distance)) continue;
        best = {s, ray.origin + dir * t, t};
    }
    return best;
}

// --- component hooks ------------------------------------------------------------------------------

void Physics2D::AddCollider(Collider2D& c) {
    impl_->world.AttachCollider(c);
}
void Physics2D::RemoveCollider(Collider2D& c) {
    impl_->world.DetachCollider(c);
}

void Physics2D::ForgetCollider(Collider2D& c) {
    impl_->world.DetachCollider(c);
    impl_->contacts.Forget(c);
}

void Physics2D::Reserve(const GameObject& object) {
    std::vector<Collider2D*> colliders;
    object.GetComponentsInChildren(colliders, true, ComponentMatch::Derived);
    for (Collider2D* c : colliders) impl_->contacts.Register(*c);
    impl_->world.KeepBodies(impl_->contacts.ids());
}

void Physics2D::AddBody(Rigidbody2D& b) {
    impl_->world.AddBody(b);
}
void Physics2D::RemoveBody(Rigidbody2D& b) {
    impl_->world.RemoveBody(b);
}

void Physics2D::AddSurface(TouchSurface& s) {
    if (std::find(impl_->surfaces.begin(), impl_->surfaces.end(), &s) == impl_->surfaces.end()) {
        impl_->surfaces.push_back(&s);
    }
}

void Physics2D::RemoveSurface(TouchSurface& s) {
    std::erase(impl_->surfaces, &s);
}

}  // namespace sky
