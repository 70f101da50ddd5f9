/*
 * Motion calls and lifecycle of a rigidbody, working on the PhysicsBody record that record_ points
 * at. Enabling asks the physics for a body, and disabling or destruction gives it up. In between,
 * getters read the record and setters write straight into it, once simulated() has let them
 * through; otherwise reads give zero and writes are dropped.
 */
#include "platform/physics/Rigidbody2D.h"

#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/Physics2D.h"
#include "platform/physics/PhysicsWorld.h"

namespace sky {

Rigidbody2D::~Rigidbody2D() {
    if (record_) engine().physics().RemoveBody(*this);
}

// Both the wanted type and the type last applied must be Dynamic, so a body just edited to Dynamic
// ignores motion calls until the physics has applied the change.
bool Rigidbody2D::simulated() const {
    return record_ && bodyType == BodyType::Dynamic && record_->type == BodyType::Dynamic;
}

Vector2 Rigidbody2D::velocity() const {
    return simulated() ? record_->velocity : Vector2{};
}

void Rigidbody2D::SetVelocity(Vector2 v) {
    if (simulated()) record_->velocity = v;
}

float Rigidbody2D::angularVelocity() const {
    return simulated() ? record_->angularVelocity * kRad2Deg : 0.0f;
}

void Rigidbody2D::SetAngularVelocity(float degPerSecond) {
    // The record holds radians, the interface degrees: 180 is stored as about 3.14.
    if (simulated()) record_->angularVelocity = degPerSecond * kDeg2Rad;
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (!simulated()) return;
    if (mode == ForceMode2D::Force) {
        record_->force += force;
    } else {
        // An impulse acts at once: 4 N s with an invMass of 0.5 adds 2 units per second.
        record_->velocity += force * record_->invMass;
    }
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!simulated() || freezeRotation) return;
    if (mode == ForceMode2D::Force) {
        record_->torque += torque;
    } else {
        record_->angularVelocity += torque * record_->invInertia;
    }
}

void Rigidbody2D::Load(ContentReader& reader) {
    reader.ReadEnum(
        "bodyType", bodyType,
        {{"Dynamic", BodyType::Dynamic}, {"Kinematic", BodyType::Kinematic}, {"Static", BodyType::Static}});
    reader.Read("gravityScale", gravityScale);
    reader.Read("mass", mass);
    if (mass <= 0) reader.Fail("mass", "must be more than 0");
    reader.Read("drag", drag, {.min = 0});
    reader.Read("angularDrag", angularDrag, {.min = 0});
    reader.Read("freezeRotation", freezeRotation);
}

void Rigidbody2D::OnEnable() {
    engine().physics().AddBody(*this);
}
void Rigidbody2D::OnDisable() {
    engine().physics().RemoveBody(*this);
}

}  // namespace sky
