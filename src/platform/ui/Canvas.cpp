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
        if (!child->activeSelf()) continue;
        visit(*child);
        VisitTree(*child, visit);
    }
}
}  // namespace

float Canvas::FitScale(const Screen& screen, float width, float height) {
    return std::min(static_cast<float>(screen.width) / width, static_cast<float>(screen.height) / height);
}

Rect Canvas::FitRect(const Screen& screen, float width, float height) {
    float k = FitScale(screen, width, height);
    float w = width * k, h = height * k;
    return {(static_cast<float>(screen.width) - w) / 2, (static_cast<float>(screen.height) - h) / 2, w, h};
}

float Canvas::scale() const {
    return FitScale(engine().screen(), referenceWidth, referenceHeight);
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
    for (Canvas* c : engine.FindObjectsOfType<Canvas>()) {
        if (!HasCanvasAbove(c->gameObject())) out.push_back(c);
    }
    // Equal sorting orders draw in creation order, so that what was built later lies on top.
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->gameObject().id() < b->gameObject().id();
    });
    return out;
}

void Canvas::VisitShown(const std::function<void(GameObject&)>& visit) const {
    if (gameObject().activeInHierarchy()) VisitTree(gameObject(), visit);
}

void Canvas::Load(ContentReader& reader) {
    reader.Read("referenceWidth", referenceWidth, {.min = 1.0});
    reader.Read("referenceHeight", referenceHeight, {.min = 1.0});
    reader.Read("sortingOrder", sortingOrder);
}

}  // namespace sky
