#pragma once
// A two-point line (the laser beam) in world space, drawn as a quad from positions[0] to positions[1]
// whose width changes linearly from `startWidth` to `endWidth`. Disable the component to hide the line.
//
// Content fields: "positions" [[x, y, z], [x, y, z]], "startWidth", "endWidth" (world units, >= 0),
// "color", "sortingOrder", "material" (name of assets/materials/<name>.json).

#include <array>
#include <string>

#include "platform/Component.h"
#include "platform/render/Material.h"

namespace sky {

class LineRenderer : public Component {
  public:
    std::array<Vector3, 2> positions{};        ///< world space
    float startWidth = 0.2f, endWidth = 0.2f;  ///< world units
    Color color{};
    int sortingOrder = 0;
    Material material;  ///< texture along the line; its mainTextureOffset scrolls it

    /// index 0 or 1; throws std::out_of_range otherwise.
    void SetPosition(int index, Vector3 p) { positions.at(static_cast<size_t>(index)) = p; }
    Vector3 GetPosition(int index) const { return positions.at(static_cast<size_t>(index)); }
    /// The drawn quad in world space: start left, start right, end right, end left (seen along the
    /// line from start to end). A zero-length line gives four points on the start.
    std::array<Vector2, 4> WorldQuad() const;
    void Load(ContentReader& reader) override;
};

}  // namespace sky
