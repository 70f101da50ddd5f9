/*
 * Reads a two-point line from content and computes its quad, dropping z.
 */
#include "platform/render/LineRenderer.h"

#include <vector>

#include "platform/ContentReader.h"

namespace sky {

std::array<Vector2, 4> LineRenderer::WorldQuad() const {
    Vector2 a = positions[0].xy(), b = positions[1].xy();
    Vector2 along = (b - a).Normalized();
    // The direction turned by 90 degrees counterclockwise. From (0, 0) to (2, 0) with both widths
    // 0.2, left is (0, 1) and the corners are (0, 0.1), (0, -0.1), (2, -0.1), (2, 0.1).
    Vector2 left{-along.y, along.x};
    Vector2 s = left * (startWidth / 2), e = left * (endWidth / 2);
    return {a + s, a - s, b - e, b + e};
}

void LineRenderer::Load(ContentReader& reader) {
    if (reader.Has("positions")) {
        std::vector<Vector3> points;
        reader.Read("positions", points);
        if (points.size() != 2) reader.Fail("positions", "must be exactly two points");
        positions = {points[0], points[1]};
    }
    reader.Read("startWidth", startWidth, {.min = 0.0});
    reader.Read("endWidth", endWidth, {.min = 0.0});
    reader.Read("color", color);
    reader.Read("sortingOrder", sortingOrder);
    Material::Read(reader, "material", material);
}

}  // namespace sky
