#include "platform/ui/Button.h"

#include "platform/ContentReader.h"
#include "platform/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/OperationBinding.h"

namespace sky {

bool Button::Press() {
    if (!interactable || !isActiveAndEnabled()) return false;
    if (target && !operation.empty()) target->SendMessage(operation);
    return true;
}

Color Button::tint() const {
    Color base = targetGraphic ? targetGraphic->color : Color{};
    Color state = !interactable ? disabledColor : held ? pressedColor : normalColor;
    return {base.r * state.r, base.g * state.g, base.b * state.b, base.a * state.a};
}

std::string Button::currentSprite() const {
    if (!interactable && !disabledSprite.empty()) return disabledSprite;
    if (interactable && held && !pressedSprite.empty()) return pressedSprite;
    return targetGraphic ? targetGraphic->sprite : std::string();
}

void Button::Awake() {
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
