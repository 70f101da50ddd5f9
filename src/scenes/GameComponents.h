#pragma once
// Every component type that content may name, engine and game alike, and the game's steps inside the
// engine (the emitter hooks): what an engine needs before it loads the game's scenes.

namespace sky {

class Engine;

class GameComponents {
  public:
    static void RegisterAll(Engine& engine);
};

}  // namespace sky
