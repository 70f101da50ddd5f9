#pragma once
// A uniform grid of the bounding boxes of every fixture in a Box2D world, for answering thousands of small
// overlap queries a step (one per bullet) without walking Box2D's tree each time.
//
// The grid is a snapshot: Rebuild() reads every fixture's box from its body's current pose, and it stays
// right only while no fixture is made, destroyed or moved. Queries visit every fixture whose box meets the
// query box, each once; that is a superset of what Box2D's own query would report after its exact test.
// Each fixture also keeps its rank in Box2D's own reporting order (the order of its tree, the same for
// every query while the tree stands), so callers can report in exactly the order Box2D would.
// Cells are sized from the fixtures themselves (about two cells per fixture over their joint bounds), so
// no setting is needed; memory is kept between rebuilds, so a warm grid allocates nothing.

#include <box2d/b2_collision.h>

#include <cstdint>
#include <vector>

class b2Fixture;
class b2World;

namespace sky {

class ShapeGrid {
  public:
    /// Reads every fixture in the world's broad phase at its body's current pose.
    void Rebuild(b2World& world);

    /// A fixture as the grid read it.
    struct Shape {
        b2AABB box;
        b2Vec2 center;       ///< of a circle, in the world
        float radius;        ///< of a circle; negative for every other shape
        std::uint32_t rank;  ///< place in Box2D's reporting order
        b2Fixture* fixture;
        std::int32_t x0, y0;  // the first cell it covers
    };

    /// Calls `visit(shape)` once for each fixture whose box meets `box`.
    template <class Visitor>
    void Visit(const b2AABB& box, Visitor visit) const;

    int fixtureCount() const { return static_cast<int>(shapes_.size()); }

  private:
    int CellOf(float offset, int cells) const {
        const float f = offset * inverseCell_;
        if (!(f > 0)) return 0;  // NaN included
        return f >= static_cast<float>(cells - 1) ? cells - 1 : static_cast<int>(f);
    }
    int CellX(float x) const { return CellOf(x - origin_.x, columns_); }
    int CellY(float y) const { return CellOf(y - origin_.y, rows_); }

    std::vector<Shape> shapes_;  // in Box2D's reporting order
    // Every cell's shapes side by side (a shape once in each cell it covers), so a query reads them in a row.
    std::vector<std::uint32_t> start_;  // per cell, where its shapes begin in cells_; one more at the end
    std::vector<Shape> cells_;
    b2Vec2 origin_{0, 0};
    float inverseCell_ = 1;
    int columns_ = 0, rows_ = 0;
};

template <class Visitor>
void ShapeGrid::Visit(const b2AABB& box, Visitor visit) const {
    if (shapes_.empty()) return;
    const int x0 = CellX(box.lowerBound.x), x1 = CellX(box.upperBound.x);
    const int y0 = CellY(box.lowerBound.y), y1 = CellY(box.upperBound.y);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const auto cell = static_cast<size_t>(y * columns_ + x);
            for (std::uint32_t i = start_[cell]; i < start_[cell + 1]; ++i) {
                const Shape& s = cells_[i];
                // A shape spanning several cells of the query is visited from the first of them only.
                if (x != (s.x0 > x0 ? s.x0 : x0) || y != (s.y0 > y0 ? s.y0 : y0)) continue;
                if (b2TestOverlap(s.box, box)) visit(s);
            }
        }
    }
}

}  // namespace sky
