/*
 * Turns a press into a named message. Press() sends `operation` to `target`, and the UI event
 * system, which sets `held`, calls it on release. tint() and currentSprite() work out the look
 * from `interactable` and `held` on each call, so a state change needs no refresh step.
 */
#include "platform/ui/Button.h"

#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/OperationBinding.h"

namespace sky {

bool Button::Press() {
    if (!interactable || !isActiveAndEnabled()) return false;
    if (target && !operation.empty()) target->SendMessage(operation);
    return true;
}

std::vector<Button*> Button::BoundTo(const Engine& engine, std::string_view operation) {
    std::vector<Button*> bound;
    engine.ForEachObject([&](GameObject& o) {
        for (const auto& c : o.components()) {
            // This key match is what makes the static_cast below valid.
            if (c->typeKey() != &typeid(Button)) continue;
            if (auto* b = static_cast<Button*>(c.get()); b->operation == operation) bound.push_back(b);
        }
    });
    return bound;
}

Button* Button::Pressable(const Engine& engine, std::string_view operation) {
    for (Button* b : engine.FindObjectsOfType<Button>()) {
        if (b->interactable && b->operation == operation) return b;
    }
    return nullptr;
}

Color Button::tint() const {
    Color base = targetGraphic ? targetGraphic->color : Color{};
    // Disabled wins over held. With the default pressed colour, a graphic whose red is 0.5 is
    // drawn at 0.5 * 0.78 = 0.39.
    Color state = !interactable ? disabledColor : held ? pressedColor : normalColor;
    return {base.r * state.r, base.g * state.g, base.b * state.b, base.a * state.a};
}

std::string Button::currentSprite() const {
    // A non-interactable button without a disabled sprite falls through to the graphic's own
    // picture, even while held.
    if (!interactable && !disabledSprite.empty()) return disabledSprite;
    if (interactable && held && !pressedSprite.empty()) return pressedSprite;
    return targetGraphic ? targetGraphic->sprite : std::string();
}

void Button::Awake() {
    // A graphic that is already set is kept.
    if (!targetGraphic) targetGraphic = GetComponent<Image>();
}

void Button::Load(ContentReader& reader) {
    reader.Read("interactable", interactable);
    ReadOperationBinding(reader, target, operation);
    reader.ReadRef("targetGraphic", targetGraphic);
    reader.Read("normalColor", normalColor);
    reader.Read("pressedColor", pressedColor);
    reader.Read("disabledColor", disabledColor);
    reader.ReadSprite("pressedSprite", pressedSprite);
    reader.ReadSprite("disabledSprite", disabledSprite);
}

}  // namespace sky
