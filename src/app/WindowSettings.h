#pragma once
// settings/window.json, read once and checked whole: the window's title and shapes, the pause operation,
// the music, the pictures the renderer draws on its own and the sprite and text budgets. A value of the wrong
// type, out of its range or under an unknown key stops start-up with a ContentError naming the file and
// the field, headless or not.

#include <nlohmann/json.hpp>
#include <string>

#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SpriteCache.h"

namespace sky {

class Engine;

struct WindowSettings {
    static constexpr const char* kFile = "settings/window.json";

    std::string title = "skyraid";
    int aspectW = 9, aspectH = 16;    ///< the game area's widest shape
    int tallestW = 9, tallestH = 16;  ///< its tallest shape (absent: the widest one)
    std::string pauseOperation;
    std::string music;
    RendererLooks looks;
    SpriteCache::Budget sprites;
    double textPrepare = 0.001;  ///< seconds a frame may spend rendering texts queued ahead

    /// The engine's settings/window.json; throws ContentError.
    static WindowSettings Read(Engine& engine);
    /// `json` as the content of settings/window.json; throws ContentError.
    static WindowSettings Parse(const nlohmann::json& json);
};

}  // namespace sky
