#pragma once
// Draws a sprite (assets/sprites/<name>.svg) on its object's position, in world units, or a tiled
// material (the scrolling background). A disabled renderer draws nothing.
//
// Content fields: "sprite" (name; must exist), "color", "sortingOrder", "size" [w, h] (world units, > 0),
// "pivot" [x, y] (the point of the picture that sits on the object and that scaling keeps in place: 0 left or
// bottom, 1 right or top; default the centre), "flipX", "flipY", "material" (name of
// assets/materials/<name>.json; drawing it instead of the sprite), "useMaterial" (defaults to true when a
// material is given).

#include <array>
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/render/Material.h"

namespace sky {

class SpriteRenderer : public Component {
  public:
    std::string sprite;         ///< sprite name; empty draws nothing
    Color color{};              ///< tint, multiplied with the picture
    int sortingOrder = 0;       ///< higher draws later (on top)
    Vector2 size{1, 1};         ///< drawn size in world units before the transform's scale
    Vector2 pivot{0.5f, 0.5f};  ///< the picture's point on the object, as fractions of its size
    bool flipX = false, flipY = false;
    bool useMaterial = false;  ///< draw `material` (tiled, offset) instead of `sprite`
    Material material;

    /// The drawn rectangle's corners in world space (bottom left, bottom right, top right, top left of
    /// the unflipped picture), through the object's position, rotation and scale.
    std::array<Vector3, 4> WorldQuad() const;
    /// The drawn rectangle's centre in world space.
    Vector3 WorldCentre() const;
    /// What to draw: the material's texture when `useMaterial`, else `sprite`.
    const std::string& shownSprite() const { return useMaterial ? material.texture : sprite; }

    void Load(ContentReader& reader) override;
};

}  // namespace sky
