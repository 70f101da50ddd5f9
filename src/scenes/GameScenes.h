#pragma once
// The build list: "Loading" (0) brings up "MainScene" (1). Other scenes (tools) follow.

namespace sky {

class Engine;

class GameScenes {
  public:
    static void AddToBuild(Engine& engine);
    /// Checks all the content the game may use before its first frame: templates, bullet patterns,
    /// sprites and every scene of the build list. Throws ContentError on the first problem.
    static void CheckContent(Engine& engine);
};

}  // namespace sky
