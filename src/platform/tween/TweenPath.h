#pragma once
// The geometry of a path tween: a curve through waypoints, sampled by arc length so that an object
// moved by an even fraction of the path covers an even distance.

#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

#include "platform/Math.h"
#include "platform/tween/TweenTypes.h"

namespace sky {

class TweenPath {
  public:
    /// A path through the origin alone, until Assign gives it waypoints.
    TweenPath();
    /// `waypoints` in order (at least one). `resolution` (≥ 1) samples per segment set how finely the
    /// Catmull-Rom curve's length is measured; linear paths are measured exactly.
    TweenPath(std::span<const Vector3> waypoints, PathType type, int resolution);
    TweenPath(std::initializer_list<Vector3> waypoints, PathType type, int resolution)
        : TweenPath(std::span<const Vector3>(waypoints.begin(), waypoints.size()), type, resolution) {}

    /// Makes this the path through `waypoints` (as the constructor does), reusing its storage: no
    /// allocation once it has held a path as long.
    void Assign(std::span<const Vector3> waypoints, PathType type, int resolution);
    /// Makes room for a path of `waypoints` points at `resolution`, so assigning one allocates nothing.
    void Reserve(std::size_t waypoints, int resolution);

    /// The point `fraction` (0…1, clamped) of the way along the path by arc length. 0 gives the first
    /// waypoint and 1 the last, exactly.
    Vector3 PositionAt(float fraction) const;
    /// The arc-length fraction at which the path passes waypoint `index`.
    float WaypointFraction(std::size_t index) const;
    float length() const { return cumulative_.back(); }
    const std::vector<Vector3>& waypoints() const { return points_; }

  private:
    Vector3 Evaluate(std::size_t segment, float t) const;
    Vector3 Point(std::ptrdiff_t index) const;

    std::vector<Vector3> points_;
    PathType type_ = PathType::Linear;
    int resolution_ = 1;
    std::vector<float> cumulative_;  // arc length at sample k = segment * resolution_ + step
};

}  // namespace sky
