#pragma once
// Registers the engine's rendering, UI and audio components under their class names, for content.

namespace sky {

class ComponentRegistry;

/// SpriteRenderer, LineRenderer, ParticleSystem, Animator, RectTransform, Canvas, Image, RawImage, Text,
/// Button, Slider, AudioSource.
void RegisterRenderAndUiComponents(ComponentRegistry& registry);

}  // namespace sky
