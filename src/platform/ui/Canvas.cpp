/*
 * Fits a reference size into the screen's safe area and walks the UI trees in drawing order.
 * FitScale() gives the scale, FitSize() uses it to get the height in units, and FitRect() combines
 * both into a centred pixel rectangle; the member versions pass in the canvas's own reference
 * size. InDrawOrder() and VisitShown() together give the order that hit testing relies on.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/ContentReader.h"
#include "platform/Engine.h"

namespace sky {
namespace {
bool HasCanvasAbove(const GameObject& o) {
    for (const GameObject* g = o.parent(); g; g = g->parent()) {
        if (g->GetComponent<Canvas>()) return true;
    }
    return false;
}

void VisitTree(GameObject& o, const std::function<void(GameObject&)>& visit) {
    for (const auto& child : o.children()) {
        // activeSelf() is enough here, because VisitShown() has checked the root's ancestors and
        // the walk enters active children only.
        if (!child->activeSelf()) continue;
        visit(*child);
        VisitTree(*child, visit);
    }
}

Rect SafeArea(const Screen& screen) {
    const Screen::Insets& in = screen.safeInsets;
    return {in.left, in.bottom, static_cast<float>(screen.width) - in.left - in.right,
            static_cast<float>(screen.height) - in.top - in.bottom};
}
}  // namespace

float Canvas::FitScale(const Screen& screen, float width, float height) {
    Rect safe = SafeArea(screen);
    // The tighter side decides. For 540 x 960, a 1080 x 2340 area gives min(2, 2.4375) = 2, and a
    // 1920 x 1080 area gives 1.125.
    return std::min(safe.width / width, safe.height / height);
}

Vector2 Canvas::FitSize(const Screen& screen, float width, float height) {
    // At scale 2 a 2340 pixel high area makes the canvas 1170 units high. When height is the
    // tighter side the division gives the reference height back, and max() stops rounding from
    // going below it.
    return {width, std::max(height, SafeArea(screen).height / FitScale(screen, width, height))};
}

Rect Canvas::FitRect(const Screen& screen, float width, float height) {
    Rect safe = SafeArea(screen);
    float k = FitScale(screen, width, height);
    Vector2 units = FitSize(screen, width, height);
    float w = units.x * k, h = units.y * k;
    return {safe.x + (safe.width - w) / 2, safe.y + (safe.height - h) / 2, w, h};
}

float Canvas::scale() const {
    return FitScale(engine().screen(), referenceWidth, referenceHeight);
}

Vector2 Canvas::size() const {
    return FitSize(engine().screen(), referenceWidth, referenceHeight);
}

Rect Canvas::screenRect() const {
    return FitRect(engine().screen(), referenceWidth, referenceHeight);
}

Vector2 Canvas::CanvasToScreen(Vector2 p) const {
    Rect r = screenRect();
    float k = scale();
    return {r.x + p.x * k, r.y + p.y * k};
}

std::vector<Canvas*> Canvas::InDrawOrder(const Engine& engine) {
    std::vector<Canvas*> out;
    InDrawOrder(engine, out);
    return out;
}

void Canvas::InDrawOrder(const Engine& engine, std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : engine.FindObjectsOfType<Canvas>()) {
        // A nested canvas is reached by the walk of the outer one, so listing it too would visit
        // its objects twice.
        if (!HasCanvasAbove(c->gameObject())) out.push_back(c);
    }
    // Equal sorting orders draw in creation order, so that what was built later lies on top.
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        // std::sort is not stable, so the id is needed to fix the order of equal canvases.
        return a->gameObject().id() < b->gameObject().id();
    });
}

void Canvas::VisitShown(const std::function<void(GameObject&)>& visit) const {
    if (gameObject().activeInHierarchy()) VisitTree(gameObject(), visit);
}

void Canvas::Load(ContentReader& reader) {
    // The minimum keeps FitScale() from dividing by zero.
    reader.Read("referenceWidth", referenceWidth, {.min = 1.0});
    reader.Read("referenceHeight", referenceHeight, {.min = 1.0});
    reader.Read("sortingOrder", sortingOrder);
}

}  // namespace sky
