#pragma once
// The editor data in assets/, loaded by name. JSON documents are parsed once and cached; templates are
// object trees (assets/templates/<name>.json) instantiated by ObjectBuilder. Reading is thread-safe so
// the background scene load can fill the cache from a worker thread.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sky {

struct Template {
    std::string name;  ///< e.g. "bullets/player_small"
    std::string file;  ///< path relative to the assets folder, for messages
    nlohmann::json root;
};

class Resources {
public:
    explicit Resources(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }
    /// The parsed document at `relativePath` (e.g. "scenes/MainScene.json"). Throws ContentError naming
    /// the file when it is missing or malformed.
    const nlohmann::json& Json(const std::string& relativePath);
    /// The raw text of a file; throws ContentError when missing.
    std::string Text(const std::string& relativePath) const;
    bool Exists(const std::string& relativePath) const;
    /// The template assets/templates/<name>.json; throws ContentError when missing or malformed.
    const Template& GetTemplate(const std::string& name);
    /// Every file under `folder` with the extension (".json"), as paths relative to the root, sorted.
    std::vector<std::string> List(const std::string& folder, const std::string& extension) const;
    /// Layer number of a layer name from settings/layers.json; -1 when unknown.
    int LayerNumber(const std::string& name);

private:
    nlohmann::json ParseFile(const std::string& relativePath) const;

    std::filesystem::path root_;
    mutable std::mutex mutex_;
    std::map<std::string, std::unique_ptr<nlohmann::json>> documents_;
    std::map<std::string, std::unique_ptr<Template>> templates_;
};

}  // namespace sky
