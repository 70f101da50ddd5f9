/*
 * Loads a sprite renderer's values and works out its rectangle in world space. WorldQuad and
 * WorldCentre place it around the pivot in local units, then let the transform apply the rest.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/ContentReader.h"
#include "platform/GameObject.h"

namespace sky {

std::array<Vector3, 4> SpriteRenderer::WorldQuad() const {
    const Transform& t = transform();
    // Width 2 with pivot.x 0.25 runs from -0.5 to 1.5, so the pivot lands on local 0.
    float left = -pivot.x * size.x, right = left + size.x;
    float bottom = -pivot.y * size.y, top = bottom + size.y;
    return {t.TransformPoint({left, bottom}), t.TransformPoint({right, bottom}),
            t.TransformPoint({right, top}), t.TransformPoint({left, top})};
}

Vector3 SpriteRenderer::WorldCentre() const {
    return transform().TransformPoint({(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y});
}

void SpriteRenderer::Load(ContentReader& reader) {
    reader.ReadSprite("sprite", sprite);
    reader.Read("color", color);
    reader.Read("sortingOrder", sortingOrder);
    reader.Read("size", size);
    if (size.x <= 0 || size.y <= 0) reader.Fail("size", "must be greater than 0 in both directions");
    reader.Read("pivot", pivot);
    if (pivot.x < 0 || pivot.x > 1 || pivot.y < 0 || pivot.y > 1)
        reader.Fail("pivot", "must lie within 0 and 1");
    reader.Read("flipX", flipX);
    reader.Read("flipY", flipY);
    // Naming a material turns useMaterial on; the read after it can override that, so the order
    // matters.
    useMaterial = Material::Read(reader, "material", material);
    reader.Read("useMaterial", useMaterial);
    if (useMaterial && material.texture.empty()) reader.Fail("useMaterial", "needs a \"material\"");
}

}  // namespace sky
