/*
 * Builds the grid in two stages: one world query collects the fixtures' boxes, circle data and
 * ranks into shapes_, then a counting sort copies those entries into cells_, with start_ marking
 * where each cell's run begins. Origin, cell size and the column and row counts are settled in
 * between, because CellX and CellY depend on them.
 */
#include "platform/physics/ShapeGrid.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>

namespace sky {
namespace {

constexpr float kCellsPerFixture = 2;
// Bounds the grid's memory when shapes are spread far apart (they then share coarser cells).
constexpr int kMaxCellsPerSide = 256;

}  // namespace

void ShapeGrid::Rebuild(b2World& world) {
    shapes_.clear();
    // One query over everything lists the fixtures in the order every smaller query reports them.
    struct Everything : b2QueryCallback {
        std::vector<Shape>& shapes;
        explicit Everything(std::vector<Shape>& s) : shapes(s) {}
        bool ReportFixture(b2Fixture* f) override {
            Shape e{};
            const b2Shape& shape = *f->GetShape();
            const b2Transform& pose = f->GetBody()->GetTransform();
            // Computed from the current pose, since the boxes in Box2D's tree are enlarged by a
            // margin.
            shape.ComputeAABB(&e.box, pose, 0);
            for (int child = 1; child < shape.GetChildCount(); ++child) {
                b2AABB more;
                shape.ComputeAABB(&more, pose, child);
                e.box.Combine(more);
            }
            e.fixture = f;
            e.rank = static_cast<std::uint32_t>(shapes.size());
            e.radius = -1;
            if (shape.GetType() == b2Shape::e_circle) {
                e.center = b2Mul(pose, static_cast<const b2CircleShape&>(shape).m_p);
                e.radius = shape.m_radius;
            }
            shapes.push_back(e);
            return true;
        }
    } everything(shapes_);
    b2AABB all;
    all.lowerBound.Set(-b2_maxFloat, -b2_maxFloat);
    all.upperBound.Set(b2_maxFloat, b2_maxFloat);
    world.QueryAABB(&everything, all);
    // Visit tests shapes_ for emptiness first, so the old cells left behind here are not read.
    if (shapes_.empty()) return;
    b2AABB bounds = shapes_.front().box;
    for (const Shape& e : shapes_) bounds.Combine(e.box);

    origin_ = bounds.lowerBound;
    const b2Vec2 size = bounds.upperBound - bounds.lowerBound;
    // Eight fixtures over 16 by 4 units give cells of sqrt(64 / 16) = 2 units, hence 8 columns and
    // 2 rows. The epsilon keeps the area above zero when the boxes line up without width or
    // height.
    const float area = std::max(size.x * size.y, b2_epsilon);
    const float cell = std::sqrt(area / (kCellsPerFixture * static_cast<float>(shapes_.size())));
    inverseCell_ = cell > 0 && std::isfinite(cell) ? 1 / cell : 1;
    auto cellsAlong = [&](float extent) {
        const float n = std::ceil(extent * inverseCell_);
        // The comparison also sends NaN and a zero extent to one cell. Capping the count leaves
        // the cell size alone; CellOf puts whatever lies beyond into the last column or row.
        return n >= 1 ? static_cast<int>(std::min(n, static_cast<float>(kMaxCellsPerSide))) : 1;
    };
    columns_ = cellsAlong(size.x);
    rows_ = cellsAlong(size.y);

    // Counting sort of the shapes into their cells.
    start_.assign(static_cast<size_t>(columns_ * rows_) + 1, 0);
    auto forCells = [&](const Shape& e, auto each) {
        const int x1 = CellX(e.box.upperBound.x), y1 = CellY(e.box.upperBound.y);
        for (int y = e.y0; y <= y1; ++y) {
            for (int x = e.x0; x <= x1; ++x) each(static_cast<size_t>(y * columns_ + x));
        }
    };
    for (Shape& e : shapes_) {
        e.x0 = CellX(e.box.lowerBound.x);
        e.y0 = CellY(e.box.lowerBound.y);
        // Counting one slot up makes the running sum below yield each cell's start: counts 2, 0, 3
        // become 0, 2, 2, 5.
        forCells(e, [&](size_t cell) { ++start_[cell + 1]; });
    }
    for (size_t i = 1; i < start_.size(); ++i) start_[i] += start_[i - 1];
    cells_.resize(start_.back());
    // start_ of each cell serves as its fill cursor, then is put back below.
    for (const Shape& e : shapes_) forCells(e, [&](size_t cell) { cells_[start_[cell]++] = e; });
    // Filling moved each cursor to the next cell's start (2, 2, 5, 5 in that example), so shifting
    // up by one restores 0, 2, 2, 5. It runs from the top down so that no value is overwritten
    // before it is copied.
    for (size_t i = start_.size() - 1; i > 0; --i) start_[i] = start_[i - 1];
    start_[0] = 0;
}

}  // namespace sky
