#pragma once
// The editor data in assets/, loaded by name. JSON documents are parsed once and cached; templates are
// object trees (assets/templates/<name>.json) instantiated by ObjectBuilder. Reading is thread-safe so
// the background scene load can fill the cache from a worker thread.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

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
    /// Deeper documents than this are refused: content is a few levels deep, and building a deeper
    /// tree recursively could exhaust the stack.
    static constexpr int kMaxDepth = 64;

    /// The parsed document at `relativePath` (e.g. "scenes/MainScene.json"). Throws ContentError naming
    /// the file when it is missing, malformed (numbers beyond double range included) or too deep.
    const nlohmann::json& Json(const std::string& relativePath);
    /// The raw text of a file; throws ContentError when missing.
    std::string Text(const std::string& relativePath) const;
    /// False also for a path that cannot name a file inside the assets folder (see PathProblem).
    bool Exists(const std::string& relativePath) const;
    /// What keeps `relativePath` from naming a file inside the assets folder ("" when nothing does):
    /// empty, absolute, ".." or empty parts, control characters, or a part too long for a file name.
    static std::string PathProblem(const std::string& relativePath);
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
    mutable std::set<std::string> found_;  // paths Exists has seen on disk
};

}  // namespace sky
