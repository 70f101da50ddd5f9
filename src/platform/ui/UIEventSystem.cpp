/*
 * Turns one frame of pointer, navigation and submit input into presses, slider changes and
 * selection. Process() first drops stale state, then handles press, drag, release, navigation and
 * submit in that order. HitTest() finds the topmost object under the pointer, and SelectableOf()
 * climbs from it to the control that owns it. Pressed, dragged and selected objects are held as
 * handles between frames and resolved before use, since an object may be gone by then.
 */
#include "platform/ui/UIEventSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiLookup.h"

namespace sky {
namespace {
// `interactable` is not looked at, so a disabled-looking button still blocks what lies under it.
bool TakesPresses(const GameObject& o) {
    if (auto* i = ExactComponent<Image>(o); i && i->isActiveAndEnabled() && i->raycastTarget) return true;
    if (auto* r = ExactComponent<RawImage>(o); r && r->isActiveAndEnabled() && r->raycastTarget) return true;
    if (auto* b = ExactComponent<Button>(o); b && b->isActiveAndEnabled()) return true;
    auto* s = ExactComponent<Slider>(o);
    return s && s->isActiveAndEnabled();
}
}  // namespace

void UIEventSystem::Process() {
    Input& in = engine_.input();
    ValidateSelection();
    if (in.GetMouseButtonDown()) OnPress(in.mousePosition());
    // This runs after OnPress(), so a slider jumps to the pointer in the frame it is pressed.
    // OnPress() sets `dragged_` only for an object with a Slider.
    if (GameObject* o = dragged_.Get(engine_); o && in.GetMouseButton()) {
        Slider* s = ExactComponent<Slider>(*o);
        if (s->interactable && o->activeInHierarchy()) s->SetValue(s->ValueAtScreenX(in.mousePosition().x));
    }
    // Release comes after press, so both arriving in one frame still make a click.
    if (in.GetMouseButtonUp()) OnRelease(in.mousePosition());
    if (in.navigation().x != 0 || in.navigation().y != 0) OnNavigate(in.navigation());
    if (in.submitted()) OnSubmit();
}

GameObject* UIEventSystem::HitTest(Vector2 screen) const {
    GameObject* top = nullptr;
    for (const Canvas* canvas : Canvas::InDrawOrder(engine_)) {
        canvas->VisitShown([&](GameObject& o) {
            const RectTransform* rt = ExactComponent<RectTransform>(o);
            // Objects come in drawing order, so the last match is the one on top.
            if (rt && TakesPresses(o) && rt->ScreenRect().Contains(screen)) top = &o;
        });
    }
    return top;
}

GameObject* UIEventSystem::SelectableOf(GameObject* hit) {
    // A press on a child graphic counts for its control. The first Button or Slider found decides:
    // if it cannot be used the result is null, and no outer control takes the press instead.
    for (GameObject* o = hit; o && !ExactComponent<Canvas>(*o); o = o->parent()) {
        if (auto* b = ExactComponent<Button>(*o))
            return b->isActiveAndEnabled() && b->interactable ? o : nullptr;
        if (auto* s = ExactComponent<Slider>(*o))
            return s->isActiveAndEnabled() && s->interactable ? o : nullptr;
    }
    return nullptr;
}

void UIEventSystem::ValidateSelection() {
    Input& in = engine_.input();
    // Other code may assign `currentSelectedGameObject` directly; a difference from
    // `selectedSeen_` reveals that, and Select() then takes a handle for the new object.
    if (in.currentSelectedGameObject != selectedSeen_) Select(in.currentSelectedGameObject);
    if (selectedSeen_) {
        GameObject* o = selected_.Get(engine_);
        if (!o || !o->activeInHierarchy()) Select(nullptr);
    }
    if (!pressed_) return;
    GameObject* held = pressed_.Get(engine_);
    if (held && held->activeInHierarchy()) return;
    // A button hidden while held is let go here, so the later release does not press it.
    if (held) ExactComponent<Button>(*held)->held = false;
    pressed_ = {};
}

void UIEventSystem::Select(GameObject* object) {
    engine_.input().currentSelectedGameObject = selectedSeen_ = object;
    selected_ = object ? object->handle() : ObjectHandle{};
}

void UIEventSystem::OnPress(Vector2 position) {
    GameObject* target = SelectableOf(HitTest(position));
    // A press on anything but a usable control clears the selection.
    Select(target);
    if (!target) return;
    if (Button* b = ExactComponent<Button>(*target)) {
        b->held = true;
        pressed_ = target->handle();
    } else {
        dragged_ = target->handle();
    }
}

void UIEventSystem::OnRelease(Vector2 position) {
    dragged_ = {};
    GameObject* held = pressed_.Get(engine_);
    // Cleared before Press(), so the operation runs with the pointer state already reset.
    pressed_ = {};
    if (!held) return;
    ExactComponent<Button>(*held)->held = false;
    // The release must land on the same control, which must still be usable; sliding off before
    // letting go cancels the press.
    if (SelectableOf(HitTest(position)) == held) ExactComponent<Button>(*held)->Press();
}

std::vector<GameObject*> UIEventSystem::ShownSelectables() const {
    std::vector<GameObject*> found;
    for (const Canvas* canvas : Canvas::InDrawOrder(engine_)) {
        canvas->VisitShown([&](GameObject& o) {
            // Comparing with the object itself keeps controls only; a graphic inside a button
            // would resolve to the button.
            if (ExactComponent<RectTransform>(o) && SelectableOf(&o) == &o) found.push_back(&o);
        });
    }
    return found;
}

namespace {
Vector2 CentreOf(GameObject& o) {
    // The object must have a RectTransform, which ShownSelectables() ensures for its results.
    return ExactComponent<RectTransform>(o)->ScreenRect().center();
}

// The first control a keyboard reaches: the top one, then the left one.
GameObject* FirstOf(const std::vector<GameObject*>& shown) {
    GameObject* first = nullptr;
    for (GameObject* o : shown) {
        Vector2 c = CentreOf(*o);
        if (!first) {
            first = o;
            continue;
        }
        Vector2 f = CentreOf(*first);
        // Screen y grows upwards. Centres within one pixel in height count as one row: 500.5 and
        // 500 are compared by x instead.
        if (c.y > f.y + 1 || (c.y >= f.y - 1 && c.x < f.x)) first = o;
    }
    return first;
}
}  // namespace

void UIEventSystem::OnNavigate(Vector2 direction) {
    std::vector<GameObject*> shown = ShownSelectables();
    GameObject* current = selected_.Get(engine_);
    // Covers no selection as well, since null is never in the list; the first key then only
    // selects a control and moves nothing.
    if (std::find(shown.begin(), shown.end(), current) == shown.end()) return Select(FirstOf(shown));
    if (Slider* s = ExactComponent<Slider>(*current); s && direction.x != 0) {
        // One step is a tenth of the range, so 1 on a range of 0 to 10; SetValue() clamps it and
        // sends the operation. Vertical input still leaves the slider.
        s->SetValue(s->value() + (s->maxValue - s->minValue) * 0.1f * (direction.x > 0 ? 1.0f : -1.0f));
        return;
    }
    // The nearest control ahead; straying sideways counts double, so rows and columns are kept.
    Vector2 from = CentreOf(*current);
    GameObject* best = nullptr;
    float bestScore = 0;
    for (GameObject* o : shown) {
        Vector2 d = CentreOf(*o) - from;
        float ahead = d.x * direction.x + d.y * direction.y;
        if (o == current || ahead <= 0) continue;
        // Going right, a control at offset (100, 10) scores 100 + 2 * 10 = 120 and beats one at
        // (80, 30), which scores 140 although it is less far ahead.
        float score = ahead + 2 * std::abs(d.x * direction.y - d.y * direction.x);
        if (!best || score < bestScore) best = o, bestScore = score;
    }
    if (best) Select(best);
}

void UIEventSystem::OnSubmit() {
    GameObject* current = selected_.Get(engine_);
    // With no usable selection, submit only selects the first control; a second submit is needed
    // to press it.
    if (!current || SelectableOf(current) != current) return Select(FirstOf(ShownSelectables()));
    if (Button* b = ExactComponent<Button>(*current)) b->Press();
}

}  // namespace sky
