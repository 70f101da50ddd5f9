/*
 * Reads a box's size from content and builds its Box2D fixture with scale, offset and angle worked
 * into the polygon.
 */
#include "platform/physics/BoxCollider2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include "platform/ContentReader.h"
#include "platform/physics/ShapeMath.h"

namespace sky {

void BoxCollider2D::Load(ContentReader& reader) {
    Collider2D::Load(reader);
    reader.Read("size", size);
    if (size.x <= 0 || size.y <= 0) reader.Fail("size", "both sides must be more than 0");
}

b2Fixture* BoxCollider2D::CreateFixture(b2Body& body, const ShapeFrame& frame) {
    b2PolygonShape box;
    // SetAsBox takes half sides, so an extent of 6 goes in as 3.
    box.SetAsBox(0.5f * shape::Extent(size.x, frame.scale.x), 0.5f * shape::Extent(size.y, frame.scale.y),
                 shape::Place(frame, offset), frame.angle);
    b2FixtureDef def;
    FillFixtureDef(def);
    def.shape = &box;
    // Box2D copies the shape, so the local one may go out of scope.
    return body.CreateFixture(&def);
}

}  // namespace sky
