#pragma once
// The build list: "Loading" (0) brings up "MainScene" (1). Other scenes (tools) follow.

namespace sky {

class Engine;

class GameScenes {
public:
    static void AddToBuild(Engine& engine);
};

}  // namespace sky
