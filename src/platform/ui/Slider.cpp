/*
 * Keeps a value within a range and mirrors it into the optional fill image and handle. SetValue()
 * and SetValueWithoutNotify() both clamp and then call ShowValue(); only the first also sends the
 * operation.
 */
#include "platform/ui/Slider.h"

#include "platform/ContentReader.h"
#include "platform/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/OperationBinding.h"
#include "platform/ui/RectTransform.h"

namespace sky {

float Slider::normalizedValue() const {
    return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0.0f;
}

void Slider::SetValue(float v) {
    float clamped = math::Clamp(v, minValue, maxValue);
    // An unchanged value sends nothing, so holding a drag still does not repeat the operation each
    // frame.
    if (clamped == value_) return;
    value_ = clamped;
    ShowValue();
    if (target && !operation.empty()) target->SendMessage(operation, value_);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = math::Clamp(v, minValue, maxValue);
    ShowValue();
}

float Slider::ValueAtScreenX(float x) const {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return value_;
    Rect r = rt->ScreenRect();
    // For a rectangle at x 100, 200 wide, a pointer at 150 gives t = 0.25, which is 2.5 on a range
    // of 0 to 10.
    float t = r.width > 0 ? math::Clamp01((x - r.x) / r.width) : 0.0f;
    return minValue + t * (maxValue - minValue);
}

void Slider::ShowValue() {
    float t = normalizedValue();
    if (fill) fill->fillAmount = t;
    // Both anchors move together, so the handle keeps its width.
    if (handle) handle->anchorMin.x = handle->anchorMax.x = t;
}

void Slider::Load(ContentReader& reader) {
    reader.Read("minValue", minValue);
    reader.Read("maxValue", maxValue);
    if (maxValue <= minValue) reader.Fail("maxValue", "must be greater than minValue");
    // Fits the default value of 1 into the range just read, so a range of 5 to 10 without a
    // "value" field starts at 5.
    value_ = math::Clamp(value_, minValue, maxValue);
    reader.Read("value", value_, {.min = minValue, .max = maxValue});
    reader.Read("interactable", interactable);
    ReadOperationBinding(reader, target, operation);
    reader.ReadRef("fill", fill);
    reader.ReadRef("handle", handle);
}

}  // namespace sky
