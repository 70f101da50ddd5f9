#include "scenes/GameScenes.h"

#include <iterator>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ObjectBuilder.h"
#include "platform/Resources.h"
#include "platform/SceneManager.h"
#include "platform/SvgCheck.h"
#include "platform/emitter/BulletPattern.h"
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

// The build list, in order.
const std::pair<const char*, const char*> kScenes[] = {{"Loading", "scenes/Loading.json"},
                                                       {"MainScene", "scenes/MainScene.json"},
                                                       {"ads-test", "scenes/AdsTest.json"}};
constexpr int kLoading = 0;
constexpr int kMainScene = 1;

// The scenes a session starting in `first` shows next: that one, and the main scene after the loading
// screen.
bool ShownNext(int index, int first) {
    return index == first || (first == kLoading && index == kMainScene);
}
}  // namespace

void GameScenes::AddToBuild(Engine& engine) {
    for (const auto& [name, file] : kScenes) engine.scenes().AddToBuild(FromFile(name, file));
}

void GameScenes::CheckContent(Engine& engine, int firstScene) {
    ObjectBuilder::ValidateTemplates(engine);
    BulletPattern::ValidateAll(engine);
    SvgCheck::CheckSprites(engine.resources());
    // Building a scene detached runs every check its build makes, the wave table's included; the
    // scenes about to be shown keep that build rather than being built a second time.
    for (int i = 0; i < static_cast<int>(std::size(kScenes)); ++i) {
        auto roots = SceneFile::BuildDetached(engine, kScenes[i].second);
        if (ShownNext(i, firstScene)) engine.scenes().KeepBuilt(i, std::move(roots));
    }
}

}  // namespace sky
