#include "scenes/GameScenes.h"

#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/SceneManager.h"
#include "scenes/SceneFile.h"

namespace sky {
namespace {
SceneDefinition FromFile(std::string name, std::string file) {
    return {name,
            // The background load reads and checks the scene and all the content it may instantiate.
            [file](Engine& engine) {
                std::vector<std::string> files = SceneFile::Files(engine, file);
                for (const char* folder : {"templates", "patterns", "animations", "settings"}) {
                    for (auto& f : engine.resources().List(folder, ".json")) files.push_back(f);
                }
                if (engine.resources().Exists("data.json")) files.push_back("data.json");
                return files;
            },
            [file](Engine& engine) { SceneFile::Build(engine, file); }};
}
}  // namespace

void GameScenes::AddToBuild(Engine& engine) {
    engine.scenes().AddToBuild(FromFile("Loading", "scenes/Loading.json"));
    engine.scenes().AddToBuild(FromFile("MainScene", "scenes/MainScene.json"));
    engine.scenes().AddToBuild(FromFile("ads-test", "scenes/AdsTest.json"));
}

}  // namespace sky
