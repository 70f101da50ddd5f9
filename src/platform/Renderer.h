#pragma once
// What draws a frame. The headless runner has none; the window back end draws every sprite, line,
// particle system and UI widget of the active objects.

#include <string>
#include <vector>

namespace sky {

class Engine;

class Renderer {
  public:
    virtual ~Renderer() = default;
    /// Draws the current frame of the engine's scenes.
    virtual void Draw(Engine& engine) = 0;
    /// Queues the named sprites to be prepared ahead of use (a background load waits for them); returns
    /// at once. Main thread.
    virtual void PrepareSprites(const std::vector<std::string>& spriteNames) {}
    /// Share of the sprites queued by PrepareSprites that are ready to draw, 0 … 1. Main thread.
    virtual float preparedShare() const { return 1.0f; }
};

}  // namespace sky
