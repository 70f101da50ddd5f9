/*
 * Reads a circle's radius from content and builds its Box2D fixture with scale and offset worked
 * into the circle.
 */
#include "platform/physics/CircleCollider2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>

#include "platform/ContentReader.h"
#include "platform/physics/ShapeMath.h"

namespace sky {

void CircleCollider2D::Load(ContentReader& reader) {
    Collider2D::Load(reader);
    reader.Read("radius", radius);
    if (radius <= 0) reader.Fail("radius", "must be more than 0");
}

b2Fixture* CircleCollider2D::CreateFixture(b2Body& body, const ShapeFrame& frame) {
    b2CircleShape circle;
    circle.m_p = shape::Place(frame, offset);
    // A circle cannot stretch, so one factor serves both axes; scales of -2 and 1 give 2, as
    // mirroring must not count.
    circle.m_radius = shape::Extent(radius, std::max(std::abs(frame.scale.x), std::abs(frame.scale.y)));
    b2FixtureDef def;
    FillFixtureDef(def);
    def.shape = &circle;
    return body.CreateFixture(&def);
}

}  // namespace sky
