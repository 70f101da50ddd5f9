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
    /// Prepares the named sprites ahead of use; called from a worker thread during a background load.
    virtual void PrepareSprites(const std::vector<std::string>& spriteNames) {}
};

}  // namespace sky
