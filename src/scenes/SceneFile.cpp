/*
 * Turns a scene file and its parts into one list of root objects in two passes. Each file gets its
 * own builder for making its roots, and the builders finish their references only when the roots
 * of the last file exist. BuildDetached does this work for both Build and Check, so a check meets
 * the same errors as a real build.
 */
#include "scenes/SceneFile.h"

#include <memory>

#include "platform/ContentError.h"
#include "platform/Engine.h"
#include "platform/ObjectBuilder.h"
#include "platform/Resources.h"

namespace sky {
namespace {
const nlohmann::json& ObjectsOf(Engine& engine, const std::string& file) {
    const auto& doc = engine.resources().Json(file);
    if (!doc.is_object()) throw ContentError("assets/" + file, "", "", "a scene file must be a JSON object");
    // Static because a reference to it is returned; a file without "objects" then simply adds no
    // roots.
    static const nlohmann::json kEmpty = nlohmann::json::array();
    if (!doc.contains("objects")) return kEmpty;
    if (!doc["objects"].is_array())
        throw ContentError("assets/" + file, "", "objects", "must be a list of objects");
    return doc["objects"];
}

// Parts go one level deep: a "parts" key inside a part file is not followed. A document that is no
// object yields no parts here and is rejected by ObjectsOf during the build.
std::vector<std::string> PartsOf(Engine& engine, const std::string& sceneFile) {
    const auto& doc = engine.resources().Json(sceneFile);
    std::vector<std::string> parts;
    if (!doc.is_object() || !doc.contains("parts")) return parts;
    if (!doc["parts"].is_array())
        throw ContentError("assets/" + sceneFile, "", "parts", "must be a list of files");
    for (const auto& p : doc["parts"]) {
        // The type is tested first, because get<std::string>() on another type throws the JSON
        // library's error instead of a ContentError.
        if (!p.is_string() || !engine.resources().Exists(p.get<std::string>())) {
            throw ContentError("assets/" + sceneFile, "", "parts", "names a missing file: " + p.dump());
        }
        parts.push_back(p.get<std::string>());
    }
    return parts;
}
}  // namespace

std::vector<std::string> SceneFile::Files(Engine& engine, const std::string& sceneFile) {
    // The scene file leads, so its roots come before those of its parts, which keep their listed
    // order.
    std::vector<std::string> files{sceneFile};
    for (auto& p : PartsOf(engine, sceneFile)) files.push_back(p);
    return files;
}

std::vector<std::unique_ptr<GameObject>> SceneFile::BuildDetached(Engine& engine,
                                                                  const std::string& sceneFile) {
    // Builders outlive their file's loop, as their references may lead to roots that a later file
    // makes.
    std::vector<std::unique_ptr<ObjectBuilder>> builders;
    std::vector<std::unique_ptr<GameObject>> roots;
    for (const auto& file : Files(engine, sceneFile)) {
        auto builder = std::make_unique<ObjectBuilder>(engine, "assets/" + file);
        const auto& objects = ObjectsOf(engine, file);
        for (size_t i = 0; i < objects.size(); ++i) {
            std::string path = ObjectBuilder::NodeName(objects[i], "objects[" + std::to_string(i) + "]");
            roots.push_back(builder->Build(objects[i], path));
        }
        builders.push_back(std::move(builder));
    }
    auto lookup = [&roots](std::string_view path) { return GameObject::FindIn(roots, path); };
    for (auto& b : builders) b->Finish(lookup);
    return roots;
}

void SceneFile::Check(Engine& engine, const std::string& sceneFile) {
    BuildDetached(engine, sceneFile);
}

void SceneFile::Build(Engine& engine, const std::string& sceneFile) {
    // The whole list is built before the first Attach, so a content error leaves no half of the
    // scene in the engine.
    for (auto& r : BuildDetached(engine, sceneFile)) engine.Attach(std::move(r));
}

}  // namespace sky
