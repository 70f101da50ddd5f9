/*
 * Ties a shape to the physics world: enabling adds it, disabling removes it and destruction makes
 * the world forget it.
 */
#include "platform/physics/Collider2D.h"

#include <box2d/b2_fixture.h>

#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/Physics2D.h"
#include "platform/physics/PhysicsWorld.h"

namespace sky {

Collider2D::~Collider2D() {
    // Id 0 means the world never registered this shape.
    if (contactId_ != 0) engine().physics().ForgetCollider(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    return attached_ ? attached_->rigidbody : nullptr;
}

void Collider2D::Load(ContentReader& reader) {
    reader.Read("isTrigger", isTrigger);
    reader.Read("offset", offset);
}

void Collider2D::OnEnable() {
    engine().physics().AddCollider(*this);
}
void Collider2D::OnDisable() {
    engine().physics().RemoveCollider(*this);
}

void Collider2D::FillFixtureDef(b2FixtureDef& def) const {
    def.isSensor = true;
    def.density = 0;  // the rigidbody's mass is set explicitly
    // The contact tracker casts this back to Collider2D, so the pointer must be of the base type.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
}

}  // namespace sky
