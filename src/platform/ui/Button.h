#pragma once
// A pressable UI control bound to an operation by name on a target object (editor data). The press
// happens on release over the control, as on a phone. A control that is not interactable, or not shown,
// cannot be pressed. The control's hit area is its RectTransform (with any child graphics).
//
// Content fields: "interactable", "target" + "operation" (checked once the tree is built),
// "targetGraphic" (path to an object with an Image; defaults to the Image on the button's own object),
// "normalColor", "pressedColor", "disabledColor", "pressedSprite", "disabledSprite".

#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace sky {

class Engine;
class Image;

class Button : public Component {
  public:
    bool interactable = true;
    GameObject* target = nullptr;  ///< object whose component exposes `operation`; not owned
    std::string operation;         ///< e.g. "PressedButtonClassic"
    Image* targetGraphic = nullptr;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    std::string pressedSprite;   ///< optional picture while held
    std::string disabledSprite;  ///< optional picture while not interactable

    /// Presses the control as a player would: calls `operation` on `target` (if bound) and returns true;
    /// false (and nothing happens) when it is not interactable or not shown.
    bool Press();
    /// Every control bound to `operation`, shown or not, in the engine's object order. Walks every
    /// object: for commands and rare events, not for per-frame code.
    static std::vector<Button*> BoundTo(const Engine& engine, std::string_view operation);
    /// A shown, interactable control bound to `operation`, one that Press() would press; null when none.
    /// Which one, when several are, is unspecified. Reads the engine's index of live components, so
    /// per-frame code may ask.
    static Button* Pressable(const Engine& engine, std::string_view operation);
    bool held =
        false;  ///< the pointer went down on it and has not been released (set by the UI event system)
    /// The colour the control is drawn with now: its graphic's colour times the state colour
    /// (disabled when not interactable, else pressed while held, else normal).
    Color tint() const;
    /// The picture to draw now: the state's sprite when one is set, else the graphic's own.
    std::string currentSprite() const;

    void Load(ContentReader& reader) override;
    void Awake() override;
    void OnDisable() override { held = false; }
};

}  // namespace sky
