/*
 * Turns anchors, pivots and transforms into rectangles in canvas units and then in screen pixels.
 * FrameOf() recurses up to the nearest canvas and, on the way back down, applies LayoutIn() and
 * gathers scales. CanvasRect() applies that gathered map, and ScreenRect() adds the canvas's pixel
 * scale and position. Nothing is cached, so each call walks the ancestors again and sees the
 * current values.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/ui/Canvas.h"

namespace sky {
namespace {
// Where an object's children lay out: `rect` in the object's own layout space, and the map from that
// space to canvas units (canvas = offset + scale * point), which carries every ancestor's scale.
struct UiFrame {
    Rect rect;
    Vector2 scale{1, 1};
    Vector2 offset{};
};

UiFrame FrameOf(const GameObject& o) {
    // A canvas ends the recursion with an identity map, so scales above it, and its own, have no
    // effect on its children.
    if (const Canvas* c = o.GetComponent<Canvas>()) return {{0, 0, c->size().x, c->size().y}};
    UiFrame parent = o.parent() ? FrameOf(*o.parent()) : UiFrame{{0, 0, 540, 960}};
    const RectTransform* rt = o.GetComponent<RectTransform>();
    // An object without a RectTransform passes the frame on unchanged, so its own position and
    // scale are ignored too.
    if (!rt) return parent;
    Rect r = rt->LayoutIn(parent.rect);
    Vector2 pivot{r.x + r.width * rt->pivot.x, r.y + r.height * rt->pivot.y};
    Vector2 s = o.transform().localScale.xy();
    UiFrame f;
    f.rect = r;
    f.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    // This offset keeps the pivot in place while scaling. With pivot x 100, scale 2 and an
    // identity parent, the offset is -100, and the pivot maps to -100 + 2 * 100 = 100.
    f.offset = {parent.offset.x + parent.scale.x * pivot.x * (1 - s.x),
                parent.offset.y + parent.scale.y * pivot.y * (1 - s.y)};
    return f;
}

const Canvas* CanvasOf(const GameObject& o) {
    // The search starts at the object itself and stops at the nearest canvas, as FrameOf() does;
    // both must agree, or units would be scaled by the wrong canvas.
    for (const GameObject* g = &o; g; g = g->parent()) {
        if (const Canvas* c = g->GetComponent<Canvas>()) return c;
    }
    return nullptr;
}

float PixelsPerUnit(const Canvas* c, const Screen& screen) {
    return c ? c->scale() : Canvas::FitScale(screen, 540, 960);
}
}  // namespace

Rect RectTransform::LayoutIn(const Rect& p) const {
    float ax0 = p.x + p.width * anchorMin.x, ax1 = p.x + p.width * anchorMax.x;
    float ay0 = p.y + p.height * anchorMin.y, ay1 = p.y + p.height * anchorMax.y;
    // In a parent 540 wide, anchors 0 and 1 with a `sizeDelta` of -40 give a width of 500; with a
    // centred pivot and no shift, x is 270 - 250 = 20.
    float w = ax1 - ax0 + sizeDelta.x, h = ay1 - ay0 + sizeDelta.y;
    Vector2 local = transform().localPosition.xy();
    float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x + local.x;
    float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y + local.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

Rect RectTransform::CanvasRect() const {
    UiFrame f = FrameOf(gameObject());
    float x0 = f.offset.x + f.scale.x * f.rect.x, x1 = f.offset.x + f.scale.x * (f.rect.x + f.rect.width);
    float y0 = f.offset.y + f.scale.y * f.rect.y, y1 = f.offset.y + f.scale.y * (f.rect.y + f.rect.height);
    // A negative scale swaps the corners; ordering them keeps width and height from going
    // negative, which Rect::Contains() needs.
    return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

Rect RectTransform::ScreenRect() const {
    Rect r = CanvasRect();
    const Canvas* c = CanvasOf(gameObject());
    const Screen& screen = engine().screen();
    float k = PixelsPerUnit(c, screen);
    // Without a canvas, the same 540 x 960 fit is used here as in FrameOf() and PixelsPerUnit().
    Rect area = c ? c->screenRect() : Canvas::FitRect(screen, 540, 960);
    return {area.x + r.x * k, area.y + r.y * k, r.width * k, r.height * k};
}

float RectTransform::LayoutWidth() const {
    return FrameOf(gameObject()).rect.width * PixelsPerUnit(CanvasOf(gameObject()), engine().screen());
}

void RectTransform::Load(ContentReader& reader) {
    reader.Read("anchorMin", anchorMin);
    reader.Read("anchorMax", anchorMax);
    reader.Read("pivot", pivot);
    reader.Read("anchoredPosition", anchoredPosition);
    reader.Read("sizeDelta", sizeDelta);
    auto unit = [](Vector2 v) { return v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1; };
    if (!unit(anchorMin)) reader.Fail("anchorMin", "must lie within [0, 0] … [1, 1]");
    if (!unit(anchorMax)) reader.Fail("anchorMax", "must lie within [0, 0] … [1, 1]");
    if (anchorMax.x < anchorMin.x || anchorMax.y < anchorMin.y)
        reader.Fail("anchorMax", "must not be below anchorMin");
}

}  // namespace sky
