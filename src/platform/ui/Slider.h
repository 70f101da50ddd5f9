#pragma once
// A horizontal slider; dragging it sets `value` and calls the bound operation with the new value.
// The pointer's x across the slider's RectTransform maps linearly onto minValue … maxValue.
//
// Content fields: "minValue", "maxValue" (max > min), "value" (within the range), "interactable",
// "target" + "operation" (checked once the tree is built), "fill" (path to a filled Image that shows the
// value), "handle" (path to a RectTransform whose x anchors follow the value).

#include <string>

#include "platform/Component.h"

namespace sky {

class Image;
class RectTransform;

class Slider : public Component {
  public:
    float minValue = 0, maxValue = 1;
    bool interactable = true;         ///< pointer drags move it; code can always set the value
    GameObject* target = nullptr;     ///< object whose component exposes `operation`; not owned
    std::string operation;            ///< called with the value when it changes (e.g. "ChangeAudioSlider")
    Image* fill = nullptr;            ///< optional; its fillAmount shows normalizedValue()
    RectTransform* handle = nullptr;  ///< optional; its anchors' x follow normalizedValue()

    float value() const { return value_; }
    /// 0 at minValue … 1 at maxValue.
    float normalizedValue() const;
    /// Sets the value (clamped to the range); when it changes, the bound operation is called with it
    /// (after value() already reads the new value).
    void SetValue(float v);
    /// Sets the value (clamped) without calling the operation.
    void SetValueWithoutNotify(float v);
    /// The value the slider takes for a pointer at screen x (pixels).
    float ValueAtScreenX(float x) const;

    void Load(ContentReader& reader) override;
    void Awake() override { ShowValue(); }

  private:
    void ShowValue();
    float value_ = 1;
};

}  // namespace sky
