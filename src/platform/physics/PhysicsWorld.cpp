/*
 * Mirrors rigidbodies and trigger shapes into a Box2D world that only keeps poses and finds
 * overlaps; motion is worked out here. Each record pairs a game object with a Box2D body, which
 * serves either a rigidbody and its shapes or one shape without a rigidbody. PushPoses carries
 * edits of transforms, settings and shapes into Box2D, and Integrate moves the bodies that are not
 * driven and writes their transforms back. Freed records are kept for reuse, and the revision
 * rises when a fixture or a body's pose changes.
 */
#include "platform/physics/PhysicsWorld.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/physics/ContactTracker.h"

namespace sky {
namespace {

// A shape's place in its body drifts by rounding while the body moves; smaller changes keep the fixture.
constexpr float kPlaceTolerance = 1e-5f;
// Inertia per kg of a body without shapes: a disc one unit across.
constexpr float kShapelessInertiaPerKg = 0.125f;

bool Near(float a, float b) {
    return std::abs(a - b) <= kPlaceTolerance;
}

bool SamePlace(const ShapeFrame& a, const ShapeFrame& b) {
    // Scale is compared exactly, since it is not worked out relative to the body as angle and
    // position are.
    return a.scale == b.scale && Near(a.angle, b.angle) && Near(a.position.x, b.position.x) &&
           Near(a.position.y, b.position.y);
}

/// The shape object's frame in the frame of the body's object.
ShapeFrame FrameOf(const PhysicsBody& rec, const Collider2D& c) {
    const Transform& ct = c.transform();
    Vector3 s = ct.lossyScale();
    ShapeFrame f;
    f.scale = {s.x, s.y};
    if (&c.gameObject() == rec.object) return f;
    const Transform& bt = rec.object->transform();
    Vector3 pc = ct.position(), pb = bt.position();
    float rb = bt.rotation();
    // Turns the world offset back into the body's frame: with the body at (1, 0) rotated by 90
    // degrees, a shape at (1, 2) lands on (2, 0). The body's scale is not divided out, so the
    // result stays in world units.
    f.position = math::Rotate({pc.x - pb.x, pc.y - pb.y}, -rb);
    f.angle = (ct.rotation() - rb) * kDeg2Rad;
    return f;
}

/// The nearest enabled rigidbody on an active object at or above the shape, other than `except`.
Rigidbody2D* BodyFor(const Collider2D& c, const Rigidbody2D* except = nullptr) {
    for (GameObject* o = &c.gameObject(); o; o = o->parent()) {
        auto* rb = o->GetComponent<Rigidbody2D>();
        // A disabled body does not end the search; the shape may still belong to one further up.
        if (rb && rb != except && rb->enabled() && o->activeInHierarchy()) return rb;
    }
    return nullptr;
}

/// Enabled, and not on an object that is being deactivated right now (an ancestor already is inactive).
bool StaysActive(const Collider2D& c) {
    if (!c.isActiveAndEnabled()) return false;
    for (const GameObject* o = &c.gameObject(); o; o = o->parent()) {
        if (!o->activeInHierarchy()) return false;
    }
    return true;
}

}  // namespace

PhysicsWorld::PhysicsWorld(ContactTracker& contacts) : world_(b2Vec2(0, 0)), contacts_(contacts) {
    world_.SetContactListener(&contacts_);
    // Box2D only keeps poses and contacts here: nothing sleeps (two sleeping bodies never meet), nothing
    // is swept, and no force is ever given to it.
    world_.SetAllowSleeping(false);
    world_.SetContinuousPhysics(false);
    world_.SetAutoClearForces(false);
}

PhysicsWorld::~PhysicsWorld() {
    world_.SetContactListener(nullptr);
    for (auto& rec : bodies_) {
        // Shapes and rigidbodies may outlive the world, so their pointers into its records are
        // cleared.
        for (Collider2D* c : rec->colliders) {
            c->attached_ = nullptr;
            c->fixture_ = nullptr;
        }
        if (rec->rigidbody) rec->rigidbody->record_ = nullptr;
    }
}

// --- bodies ---------------------------------------------------------------------------------------

PhysicsBody& PhysicsWorld::NewBody(GameObject& object, Rigidbody2D* rb) {
    std::unique_ptr<PhysicsBody> owned;
    if (spare_.empty()) {
        owned = std::make_unique<PhysicsBody>();
    } else {
        // A reused record keeps the capacity of its collider list, which saves an allocation.
        owned = std::move(spare_.back());
        spare_.pop_back();
    }
    PhysicsBody& rec = *owned;
    const Transform& t = object.transform();
    Vector3 p = t.position();
    // A reused record holds old values, so its motion state is set afresh; the mass fields are
    // left to UpdateMass.
    rec.rigidbody = rb;
    rec.object = &object;
    rec.position = {p.x, p.y};
    rec.rotation = t.rotation();
    rec.type = BodyType::Kinematic;
    rec.velocity = {};
    rec.angularVelocity = 0;
    rec.force = {};
    rec.torque = 0;
    b2BodyDef def;
    def.type = b2_dynamicBody;  // every body, so that any two shapes meet; Box2D never moves them
    def.position.Set(p.x, p.y);
    def.angle = rec.rotation * kDeg2Rad;
    def.gravityScale = 0;
    def.allowSleep = false;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rec);
    rec.body = world_.CreateBody(&def);
    // The slot is the record's index in the list, so FreeBody needs no search.
    rec.slot = bodies_.size();
    bodies_.push_back(std::move(owned));
    return rec;
}

void PhysicsWorld::KeepBodies(std::size_t shapes) {
    // Makes enough records for each shape to have its own: with 3 in use and 2 spare, a call for 8
    // adds 3.
    while (bodies_.size() + spare_.size() < shapes) {
        spare_.push_back(std::make_unique<PhysicsBody>());
        spare_.back()->colliders.reserve(1);
    }
    // Either list may come to hold every record.
    bodies_.reserve(bodies_.size() + spare_.size());
    spare_.reserve(bodies_.size() + spare_.size());
}

void PhysicsWorld::FreeBody(PhysicsBody& rec) {
    world_.DestroyBody(rec.body);
    ++revision_;
    size_t slot = rec.slot;
    std::unique_ptr<PhysicsBody> owned = std::move(bodies_[slot]);
    // The last record fills the gap and takes over its slot: freeing slot 1 of four moves the
    // record from slot 3 to 1. Records themselves stay at their address, but their order changes.
    if (slot + 1 != bodies_.size()) {
        bodies_[slot] = std::move(bodies_.back());
        bodies_[slot]->slot = slot;
    }
    bodies_.pop_back();
    owned->body = nullptr;
    owned->rigidbody = nullptr;
    owned->object = nullptr;
    owned->colliders.clear();
    spare_.push_back(std::move(owned));
}

PhysicsBody& PhysicsWorld::EnsureBody(Rigidbody2D& rb) {
    // A shape enabled before its rigidbody may already have made the record.
    if (rb.record_) return *rb.record_;
    PhysicsBody& rec = NewBody(rb.gameObject(), &rb);
    rb.record_ = &rec;
    // Forced, because a reused record may happen to hold the same mass, and UpdateMass would then
    // be skipped.
    ApplySettings(rec, true);
    return rec;
}

void PhysicsWorld::AddBody(Rigidbody2D& rb) {
    PhysicsBody& rec = EnsureBody(rb);
    scratch_.clear();
    rb.gameObject().GetComponentsInChildren(scratch_, false, ComponentMatch::Derived);
    for (Collider2D* c : scratch_) {
        // Takes over shapes that had a body of their own or one further up, and leaves those with
        // a nearer one. Unattached shapes look for their body when they are added.
        if (c->attached_ && c->attached_ != &rec && BodyFor(*c) == &rb) {
            // Not a real removal: the shape only changes bodies, so its overlaps go on.
            Detach(*c, false);
            Place(*c, &rb);
        }
    }
    scratch_.clear();
}

void PhysicsWorld::RemoveBody(Rigidbody2D& rb) {
    PhysicsBody* rec = rb.record_;
    if (!rec) return;
    scratch_.clear();
    // The record still has its rigidbody here, so Detach does not free it while the loop uses it.
    while (!rec->colliders.empty()) {
        Collider2D& c = *rec->colliders.back();
        bool stays = StaysActive(c);
        // A shape going inactive with the body ends its overlaps for good; one that stays active
        // keeps them.
        Detach(c, !stays);
        if (stays) scratch_.push_back(&c);
    }
    rb.record_ = nullptr;
    FreeBody(*rec);
    // The rigidbody may still count as enabled, so the search leaves it out. A shape that finds no
    // other gets a body of its own.
    for (Collider2D* c : scratch_) Place(*c, BodyFor(*c, &rb));
    scratch_.clear();
}

// --- shapes ---------------------------------------------------------------------------------------

void PhysicsWorld::AttachCollider(Collider2D& c) {
    // Contacts are keyed by id, so the id must exist before the fixture can meet another.
    contacts_.Register(c);
    if (!c.attached_) Place(c, BodyFor(c));
}

void PhysicsWorld::Place(Collider2D& c, Rigidbody2D* rb) {
    PhysicsBody& rec = rb ? EnsureBody(*rb) : NewBody(c.gameObject(), nullptr);
    c.attached_ = &rec;
    rec.colliders.push_back(&c);
    // UpdateMass reads the fixture of every listed shape, so this must come first.
    BuildFixture(rec, c);
    if (rb) UpdateMass(rec);
}

void PhysicsWorld::Detach(Collider2D& c, bool real) {
    PhysicsBody* rec = c.attached_;
    if (!rec) return;
    if (c.fixture_) {
        // DestroyFixture reports the ended contacts inside the call, so the flag is set just
        // around it and does not leak into later rebuilds.
        contacts_.SetRealRemoval(real);
        rec->body->DestroyFixture(c.fixture_);
        ++revision_;
        contacts_.SetRealRemoval(false);
        c.fixture_ = nullptr;
    }
    c.attached_ = nullptr;
    auto& list = rec->colliders;
    list.erase(std::find(list.begin(), list.end(), &c));
    if (!rec->rigidbody) {
        // Without a rigidbody the record served this shape alone; it must not be used after this.
        FreeBody(*rec);
    } else {
        UpdateMass(*rec);
    }
}

void PhysicsWorld::BuildFixture(PhysicsBody& rec, Collider2D& c) {
    ShapeFrame f = FrameOf(rec, c);
    c.fixture_ = c.CreateFixture(*rec.body, f);
    ++revision_;
    // Reshape compares against these values to notice edits.
    c.builtFrame_ = f;
    c.builtOffset_ = c.offset;
    c.builtExtent_ = c.extent();
}

bool PhysicsWorld::Reshape(PhysicsBody& rec) {
    bool changed = false;
    for (Collider2D* c : rec.colliders) {
        // The frame is relative to the body, so shapes that move along with it are not rebuilt.
        if (SamePlace(FrameOf(rec, *c), c->builtFrame_) && c->offset == c->builtOffset_ &&
            c->extent() == c->builtExtent_) {
            continue;
        }
        // Not a real removal: the same shape goes on, so its overlaps go on too.
        rec.body->DestroyFixture(c->fixture_);
        BuildFixture(rec, *c);
        changed = true;
    }
    return changed;
}

// --- settings and mass ----------------------------------------------------------------------------

void PhysicsWorld::ApplySettings(PhysicsBody& rec, bool all) {
    const Rigidbody2D& rb = *rec.rigidbody;
    if (all || rb.bodyType != rec.type) {
        // A body starts its new type at rest, with no force left over.
        rec.type = rb.bodyType;
        rec.velocity = {};
        rec.angularVelocity = 0;
        rec.force = {};
        rec.torque = 0;
    }
    if (all || rb.mass != rec.mass) UpdateMass(rec);
}

void PhysicsWorld::UpdateMass(PhysicsBody& rec) {
    if (!rec.rigidbody) return;
    // The shapes' areas give the centre of mass and the inertia; the rigidbody's mass scales them.
    float area = 0, inertia = 0;
    b2Vec2 moment(0, 0);
    for (Collider2D* c : rec.colliders) {
        b2MassData md;
        // At density 1 the computed mass is the shape's area.
        c->fixture_->GetShape()->ComputeMass(&md, 1.0f);
        area += md.mass;
        moment += md.mass * md.center;
        inertia += md.I;  // about the body's origin
    }
    float mass = rec.rigidbody->mass > 0 ? rec.rigidbody->mass : 1.0f;
    // Keeps the raw value, not the substitute: a mass of 0 counts as 1 but is stored as 0, so
    // ApplySettings does not see a change at every step.
    rec.mass = rec.rigidbody->mass;
    rec.invMass = 1.0f / mass;
    if (area <= 0) {
        // Without shapes the centre is the body's origin, and a mass of 2 gives an inertia of
        // 0.25.
        rec.localCenter = {};
        rec.invInertia = 1.0f / (mass * kShapelessInertiaPerKg);
        return;
    }
    b2Vec2 center = (1.0f / area) * moment;
    rec.localCenter = {center.x, center.y};
    // Scales the inertia to the real mass and shifts it from the origin to the centre. A unit box
    // centred at (1, 0) has area 1 and inertia 7/6; with mass 2 that is 7/3 - 2 = 1/3.
    float aboutCenter = mass * inertia / area - mass * b2Dot(center, center);
    rec.invInertia = aboutCenter > 0 ? 1.0f / aboutCenter : 0.0f;
}

// --- poses ----------------------------------------------------------------------------------------

void PhysicsWorld::PushPose(PhysicsBody& rec) {
    const Transform& t = rec.object->transform();
    Vector3 p = t.position();
    float r = t.rotation();
    // Equal values mean that the object has not moved since the last push or MoveTo, so the
    // revision stays too.
    if (p.x == rec.position.x && p.y == rec.position.y && r == rec.rotation) return;
    rec.body->SetTransform(b2Vec2(p.x, p.y), r * kDeg2Rad);
    ++revision_;
    rec.position = {p.x, p.y};
    rec.rotation = r;
}

void PhysicsWorld::PushPoses() {
    for (size_t i = 0; i < bodies_.size(); ++i) {
        PhysicsBody& rec = *bodies_[i];
        if (rec.rigidbody) ApplySettings(rec, false);
        // Comes before Reshape, so that a rebuilt fixture is created at the body's new place.
        PushPose(rec);
        if (Reshape(rec)) UpdateMass(rec);
    }
}

void PhysicsWorld::Integrate(float dt, Vector2 gravity) {
    for (size_t i = 0; i < bodies_.size(); ++i) {
        PhysicsBody& rec = *bodies_[i];
        // Accelerate reads the rigidbody, so a record without one must not get past this line.
        if (rec.driven()) continue;
        Accelerate(rec, dt, gravity);
        if (rec.velocity == Vector2{} && rec.angularVelocity == 0) continue;
        // The centre of mass moves and turns; the body's origin follows it.
        float deg = rec.rotation;
        // With the centre at (1, 0) in the body and no velocity, a turn from 0 to 90 degrees keeps
        // the centre in place and moves the origin from (0, 0) to (1, -1).
        Vector2 center = rec.position + math::Rotate(rec.localCenter, deg) + rec.velocity * dt;
        // Angular velocity is in radians per second, rotation in degrees.
        deg += rec.angularVelocity * dt * kRad2Deg;
        MoveTo(rec, center - math::Rotate(rec.localCenter, deg), deg);
    }
}

void PhysicsWorld::Accelerate(PhysicsBody& rec, float dt, Vector2 gravity) {
    const Rigidbody2D& rb = *rec.rigidbody;
    Vector2 v = rec.velocity + (gravity * rb.gravityScale + rec.force * rec.invMass) * dt;
    float w = rec.angularVelocity + dt * rec.invInertia * rec.torque;
    // Dividing keeps the factor above 0 however large the drag, so drag cannot reverse the motion:
    // a step of 0.02 with drag 5 gives 1 / 1.1, about 0.91.
    rec.velocity = v * (1.0f / (1.0f + dt * rb.drag));
    rec.angularVelocity = rb.freezeRotation ? 0.0f : w * (1.0f / (1.0f + dt * rb.angularDrag));
    // Forces last one step and must be added again for the next.
    rec.force = {};
    rec.torque = 0;
}

void PhysicsWorld::MoveTo(PhysicsBody& rec, Vector2 p, float deg) {
    rec.body->SetTransform(b2Vec2(p.x, p.y), deg * kDeg2Rad);
    ++revision_;
    Transform& t = rec.object->transform();
    t.SetPosition({p.x, p.y, t.position().z});
    t.SetRotation(deg);
    // Read back: under a parent the round trip through its frame may round differently.
    Vector3 back = t.position();
    // Stored as the transform reports them, so the next PushPose does not take this move for an
    // outside edit.
    rec.position = {back.x, back.y};
    rec.rotation = t.rotation();
}

}  // namespace sky
