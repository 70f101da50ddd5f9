#pragma once
// Helpers for component tests on fixture content: an engine over tests/fixtures/assets with the
// rendering, UI and audio components registered, and object trees built the way a scene file is.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/HeadlessSession.h"
#include "platform/ContentError.h"
#include "platform/Engine.h"
#include "platform/EngineComponents.h"
#include "platform/ObjectBuilder.h"
#include "platform/Resources.h"

namespace sky::testing {

inline std::unique_ptr<Engine> MakeFixtureEngine(const TempDir& data, std::uint64_t seed = 1) {
    auto engine = std::make_unique<Engine>(
        Engine::Options{.seed = seed, .assetsDir = SKY_TEST_FIXTURES "/assets", .dataDir = data.path()});
    RegisterEngineComponents(engine->registry());
    return engine;
}

/// Builds a JSON list of root objects as the scene file `file` would be built (references resolve
/// across all roots as "Root/Child" paths) and attaches them. Throws ContentError on bad content.
inline void BuildObjects(Engine& engine, const nlohmann::json& objects, const std::string& file) {
    ObjectBuilder builder(engine, file);
    std::vector<std::unique_ptr<GameObject>> roots;
    for (const auto& node : objects) roots.push_back(builder.Build(node, node.value("name", "?")));
    builder.Finish([&roots](std::string_view path) -> GameObject* {
        size_t slash = path.find('/');
        for (const auto& r : roots) {
            if (r->name != path.substr(0, slash)) continue;
            return slash == std::string_view::npos ? r.get() : r->Find(path.substr(slash + 1));
        }
        return nullptr;
    });
    for (auto& r : roots) engine.Attach(std::move(r));
}

/// Builds the "objects" of a fixture scene file (e.g. "scenes/ui_menu.json").
inline void BuildScene(Engine& engine, const std::string& relativePath) {
    BuildObjects(engine, engine.resources().Json(relativePath).at("objects"), "assets/" + relativePath);
}

/// Builds inline roots as the file "assets/scenes/inline.json"; the content error's message, or "".
inline std::string LoadError(Engine& engine, const std::string& objects) {
    try {
        BuildObjects(engine, nlohmann::json::parse(objects), "assets/scenes/inline.json");
    } catch (const ContentError& e) {
        return e.what();
    }
    return "";
}

}  // namespace sky::testing
