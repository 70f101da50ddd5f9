/*
 * Builds a curve through waypoints and finds points on it by distance travelled rather than by
 * curve parameter. Assign samples each segment in resolution_ steps and records the running length
 * in cumulative_, so that table has to be rebuilt whenever the points, type or resolution change.
 * PositionAt searches the table for the wanted length, turns the sample index back into a segment
 * and parameter, and has Evaluate compute the point.
 */
#include "platform/tween/TweenPath.h"

#include <algorithm>

namespace sky {

TweenPath::TweenPath() {
    Assign({}, PathType::Linear, 1);
}

TweenPath::TweenPath(std::span<const Vector3> waypoints, PathType type, int resolution) {
    Assign(waypoints, type, resolution);
}

void TweenPath::Assign(std::span<const Vector3> waypoints, PathType type, int resolution) {
    type_ = type;
    resolution_ = type == PathType::Linear ? 1 : std::max(1, resolution);
    points_.assign(waypoints.begin(), waypoints.end());
    // A single origin point replaces an empty list, so front() and back() stay valid and the
    // length is 0.
    if (points_.empty()) points_.push_back({});
    cumulative_.clear();
    cumulative_.push_back(0.0f);
    Vector3 previous = points_.front();
    for (std::size_t s = 0; s + 1 < points_.size(); ++s) {
        for (int k = 1; k <= resolution_; ++k) {
            Vector3 p = Evaluate(s, static_cast<float>(k) / static_cast<float>(resolution_));
            cumulative_.push_back(cumulative_.back() + Vector3::Distance(previous, p));
            previous = p;
        }
    }
}

void TweenPath::Reserve(std::size_t waypoints, int resolution) {
    points_.reserve(waypoints);
    cumulative_.reserve(
        (waypoints > 0 ? waypoints - 1 : 0) * static_cast<std::size_t>(std::max(1, resolution)) + 1);
}

Vector3 TweenPath::Point(std::ptrdiff_t index) const {
    auto last = static_cast<std::ptrdiff_t>(points_.size()) - 1;
    // The missing neighbours beyond the ends are the inner neighbours reflected through the end point.
    auto at = [&](std::ptrdiff_t i) {
        return points_[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(i, 0, last))];
    };
    // With first points at x = 0 and x = 10, index -1 gives 2 * 0 - 10 = -10.
    if (index < 0) return at(0) * 2.0f - at(1);
    if (index > last) return at(last) * 2.0f - at(last - 1);
    return at(index);
}

Vector3 TweenPath::Evaluate(std::size_t segment, float t) const {
    auto i = static_cast<std::ptrdiff_t>(segment);
    Vector3 p1 = Point(i), p2 = Point(i + 1);
    if (t <= 0.0f) return p1;
    if (t >= 1.0f) return p2;
    if (type_ == PathType::Linear) return Vector3::Lerp(p1, p2, t);
    Vector3 p0 = Point(i - 1), p3 = Point(i + 2);
    float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

Vector3 TweenPath::PositionAt(float fraction) const {
    if (fraction <= 0.0f || points_.size() == 1) return points_.front();
    if (fraction >= 1.0f) return points_.back();
    float s = fraction * length();
    // The sample interval [k, k + 1] that holds arc length s; within it the curve parameter is
    // interpolated linearly, which is close to constant speed at the usual resolutions.
    auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), s);
    auto k = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, (it - cumulative_.begin()) - 1));
    // Rounding can bring s up to the full length, where upper_bound returns the end; this keeps k
    // + 1 inside the table.
    k = std::min(k, cumulative_.size() - 2);
    float span = cumulative_[k + 1] - cumulative_[k];
    // Repeated waypoints can give an interval of no length, which must not be divided by.
    float local = span > 0.0f ? (s - cumulative_[k]) / span : 0.0f;
    auto res = static_cast<std::size_t>(resolution_);
    std::size_t segment = k / res;
    // With resolution_ = 4, k = 6 and local = 0.5, the segment is 1 and t = (2 + 0.5) / 4 = 0.625.
    float t = (static_cast<float>(k % res) + local) / static_cast<float>(resolution_);
    return Evaluate(segment, t);
}

float TweenPath::WaypointFraction(std::size_t index) const {
    if (length() <= 0.0f) return 0.0f;
    // Waypoint i lies at sample i * resolution_; an index past the end counts as the last
    // waypoint.
    std::size_t k = std::min(index, points_.size() - 1) * static_cast<std::size_t>(resolution_);
    return cumulative_[k] / length();
}

}  // namespace sky
