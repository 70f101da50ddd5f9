/*
 * Keeps the box registered with the physics while the component is enabled; registered_ records
 * whether that registration stands, so the destructor removes the surface only when OnDisable has
 * not already done so.
 */
#include "platform/physics/TouchSurface.h"

#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/Physics2D.h"

namespace sky {

TouchSurface::~TouchSurface() {
    if (registered_) engine().physics().RemoveSurface(*this);
}

void TouchSurface::Load(ContentReader& reader) {
    reader.Read("center", center);
    reader.Read("size", size);
    if (size.x <= 0 || size.y <= 0 || size.z <= 0) reader.Fail("size", "every edge must be more than 0");
}

void TouchSurface::OnEnable() {
    engine().physics().AddSurface(*this);
    registered_ = true;
}

void TouchSurface::OnDisable() {
    engine().physics().RemoveSurface(*this);
    registered_ = false;
}

}  // namespace sky
