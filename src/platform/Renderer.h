#pragma once
// What draws a frame. The headless runner has none; the window back end draws every sprite, line,
// particle system and UI widget of the active objects.

#include <string>
#include <vector>

namespace sky {

class Engine;
class GameObject;

class Renderer {
  public:
    virtual ~Renderer() = default;
    /// Draws the current frame of the engine's scenes.
    virtual void Draw(Engine& engine) = 0;
    /// Queues the named sprites to be prepared ahead of use (a background load waits for them); returns
    /// at once. Main thread.
    virtual void PrepareSprites(const std::vector<std::string>& spriteNames) {}
    /// Queues what the UI under `root` draws, hidden screens included, as it would be drawn now (a
    /// detached tree too), so that showing it later costs its frame nothing; returns at once. Main thread.
    virtual void PrepareUi(const GameObject& root) {}
    /// Share of what PrepareSprites and PrepareUi queued that is ready to draw, 0 … 1. Main thread.
    virtual float preparedShare() const { return 1.0f; }
};

}  // namespace sky
