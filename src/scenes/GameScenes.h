#pragma once
// The build list: "Loading" (0) brings up "MainScene" (1). Other scenes (tools) follow.

namespace sky {

class Engine;

class GameScenes {
  public:
    static void AddToBuild(Engine& engine);
    /// Checks all the content the game may use before its first frame: templates, bullet patterns,
    /// sprites and every scene of the build list. Throws ContentError on the first problem. The session
    /// starts with the scene of build index `firstScene` (-1: none, a check only); that scene, and the
    /// main scene when it is the loading screen, keep the build the check made for their activation.
    static void CheckContent(Engine& engine, int firstScene = -1);
};

}  // namespace sky
