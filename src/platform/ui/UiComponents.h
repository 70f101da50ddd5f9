#pragma once

namespace sky {
class ComponentRegistry;
/// Registers RectTransform, Canvas, Image, RawImage, Text, Button and Slider by their class names, for
/// content.
void RegisterUiComponents(ComponentRegistry& registry);
}  // namespace sky
