#pragma once
// Builds a scene from its file in assets/scenes. A scene file is
//   { "parts": ["scenes/main/ui.json", ...], "objects": [ nodes ] }
// where each part file holds { "objects": [ nodes ] } (so each area of the scene is its own file).
// All roots are built first, then references are resolved across the whole scene ("Root/Child" paths),
// then the roots are attached in order, which runs their created and enabled steps.

#include <memory>
#include <string>
#include <vector>

namespace sky {

class Engine;
class GameObject;

class SceneFile {
  public:
    /// Every file the scene reads: the scene file and its parts.
    static std::vector<std::string> Files(Engine& engine, const std::string& sceneFile);
    /// Builds the scene's objects into the engine's current scene. Throws ContentError on bad content.
    static void Build(Engine& engine, const std::string& sceneFile);
    /// Builds the scene's objects detached and resolves their references, then drops them: every check
    /// the build makes, without running anything. Throws ContentError on bad content.
    static void Check(Engine& engine, const std::string& sceneFile);
    /// The scene's roots built detached with their references resolved, ready to attach in order.
    /// Throws ContentError on bad content.
    static std::vector<std::unique_ptr<GameObject>> BuildDetached(Engine& engine,
                                                                  const std::string& sceneFile);
};

}  // namespace sky
