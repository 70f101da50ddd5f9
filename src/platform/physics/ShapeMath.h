#pragma once
// Placing a shape's local geometry in its body's frame.

#include <box2d/b2_math.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/Collider2D.h"

namespace sky::shape {

/// Below this a scaled extent is clamped: Box2D needs shapes with some size (world units).
constexpr float kMinExtent = 1e-3f;

/// A point of the shape object's local space in the body's frame.
inline b2Vec2 Place(const ShapeFrame& f, Vector2 local) {
    Vector2 scaled{local.x * f.scale.x, local.y * f.scale.y};
    float c = std::cos(f.angle), s = std::sin(f.angle);
    return {f.position.x + scaled.x * c - scaled.y * s, f.position.y + scaled.x * s + scaled.y * c};
}

inline float Extent(float local, float scale) {
    return std::max(std::abs(local * scale), kMinExtent);
}

}  // namespace sky::shape
