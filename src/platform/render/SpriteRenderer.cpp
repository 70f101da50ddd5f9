#include "platform/render/SpriteRenderer.h"

#include "platform/ContentReader.h"
#include "platform/GameObject.h"

namespace sky {

std::array<Vector3, 4> SpriteRenderer::WorldQuad() const {
    const Transform& t = transform();
    float hx = size.x / 2, hy = size.y / 2;
    return {t.TransformPoint({-hx, -hy}), t.TransformPoint({hx, -hy}), t.TransformPoint({hx, hy}),
            t.TransformPoint({-hx, hy})};
}

void SpriteRenderer::Load(ContentReader& reader) {
    reader.ReadSprite("sprite", sprite);
    reader.Read("color", color);
    reader.Read("sortingOrder", sortingOrder);
    reader.Read("size", size);
    if (size.x <= 0 || size.y <= 0) reader.Fail("size", "must be greater than 0 in both directions");
    reader.Read("flipX", flipX);
    reader.Read("flipY", flipY);
    useMaterial = Material::Read(reader, "material", material);
    reader.Read("useMaterial", useMaterial);
    if (useMaterial && material.texture.empty()) reader.Fail("useMaterial", "needs a \"material\"");
}

}  // namespace sky
