#include "platform/ui/UIEventSystem.h"

#include "platform/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace sky {
namespace {
bool TakesPresses(const GameObject& o) {
    if (auto* i = o.GetComponent<Image>(); i && i->isActiveAndEnabled() && i->raycastTarget) return true;
    if (auto* r = o.GetComponent<RawImage>(); r && r->isActiveAndEnabled() && r->raycastTarget) return true;
    if (auto* b = o.GetComponent<Button>(); b && b->isActiveAndEnabled()) return true;
    auto* s = o.GetComponent<Slider>();
    return s && s->isActiveAndEnabled();
}
}  // namespace

void UIEventSystem::Process() {
    Input& in = engine_.input();
    ValidateSelection();
    if (in.GetMouseButtonDown()) OnPress(in.mousePosition());
    if (GameObject* o = dragged_.Get(engine_); o && in.GetMouseButton()) {
        Slider* s = o->GetComponent<Slider>();
        if (s->interactable && o->activeInHierarchy()) s->SetValue(s->ValueAtScreenX(in.mousePosition().x));
    }
    if (in.GetMouseButtonUp()) OnRelease(in.mousePosition());
}

GameObject* UIEventSystem::HitTest(Vector2 screen) const {
    GameObject* top = nullptr;
    for (const Canvas* canvas : Canvas::InDrawOrder(engine_)) {
        canvas->VisitShown([&](GameObject& o) {
            const RectTransform* rt = o.GetComponent<RectTransform>();
            if (rt && TakesPresses(o) && rt->ScreenRect().Contains(screen)) top = &o;
        });
    }
    return top;
}

GameObject* UIEventSystem::SelectableOf(GameObject* hit) {
    for (GameObject* o = hit; o && !o->GetComponent<Canvas>(); o = o->parent()) {
        if (auto* b = o->GetComponent<Button>())
            return b->isActiveAndEnabled() && b->interactable ? o : nullptr;
        if (auto* s = o->GetComponent<Slider>())
            return s->isActiveAndEnabled() && s->interactable ? o : nullptr;
    }
    return nullptr;
}

void UIEventSystem::ValidateSelection() {
    Input& in = engine_.input();
    if (in.currentSelectedGameObject != selectedSeen_) Select(in.currentSelectedGameObject);
    if (selectedSeen_) {
        GameObject* o = selected_.Get(engine_);
        if (!o || !o->activeInHierarchy()) Select(nullptr);
    }
    if (!pressed_) return;
    GameObject* held = pressed_.Get(engine_);
    if (held && held->activeInHierarchy()) return;
    if (held) held->GetComponent<Button>()->held = false;
    pressed_ = {};
}

void UIEventSystem::Select(GameObject* object) {
    engine_.input().currentSelectedGameObject = selectedSeen_ = object;
    selected_ = object ? object->handle() : ObjectHandle{};
}

void UIEventSystem::OnPress(Vector2 position) {
    GameObject* target = SelectableOf(HitTest(position));
    Select(target);
    if (!target) return;
    if (Button* b = target->GetComponent<Button>()) {
        b->held = true;
        pressed_ = target->handle();
    } else {
        dragged_ = target->handle();
    }
}

void UIEventSystem::OnRelease(Vector2 position) {
    dragged_ = {};
    GameObject* held = pressed_.Get(engine_);
    pressed_ = {};
    if (!held) return;
    held->GetComponent<Button>()->held = false;
    if (SelectableOf(HitTest(position)) == held) held->GetComponent<Button>()->Press();
}

}  // namespace sky
