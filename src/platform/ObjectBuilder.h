#pragma once
// Builds object trees from content: scene files and templates share one node format:
//   { "name": "Ship", "tag": "Player", "layer": "Player" | 8, "active": true,
//     "position": [x, y, z], "rotation": degrees, "scale": [x, y, z] | s,
//     "components": [ { "type": "PlaneController", ...fields } ],
//     "children": [ nodes ],
//     "template": "name" }   <- an instance of a template; the keys above override its root
// Every value is checked; a problem throws ContentError naming the file, the path and the field.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace sky {

class Engine;
class Component;
class ContentReader;
class GameObject;
struct Template;

struct SpawnDef {
    const Template* prefab = nullptr;
    GameObject* parent = nullptr;
    Vector3 position{};
    float rotation = 0;
    bool keepTemplatePosition = false;  ///< use the template's own position instead of `position`
};

class ObjectBuilder {
  public:
    ObjectBuilder(Engine& engine, std::string file);

    Engine& engine() const { return engine_; }
    const std::string& file() const { return file_; }

    /// Builds a detached tree from a node. References inside it resolve when Finish() runs.
    std::unique_ptr<GameObject> Build(const nlohmann::json& node, const std::string& path);
    /// Resolves the deferred references: paths are looked up through `lookup`.
    void Finish(const std::function<GameObject*(std::string_view path)>& lookup);

    /// Instantiates a template as an active object (its created and enabled steps run inside the call).
    static GameObject& Instantiate(Engine& engine, const SpawnDef& def);
    /// Builds every template once, detached, so bad content stops start-up. Returns how many were checked.
    static int ValidateTemplates(Engine& engine);
    /// Builds the template assets/templates/<name>.json once, detached; throws ContentError when bad.
    static void ValidateTemplate(Engine& engine, const std::string& name);
    /// A template's tree, detached (no notifications), with its references resolved. `chain`: the
    /// templates being instantiated around it, outermost first, ending with `t` (empty: `t` alone).
    static std::unique_ptr<GameObject> Detached(Engine& engine, const Template& t,
                                                std::vector<std::string> chain = {});
    /// The node's "name" when it is an object with a text name, else `fallback` (for paths in messages).
    static std::string NodeName(const nlohmann::json& node, const std::string& fallback);

  private:
    friend class ContentReader;
    struct PendingRef {
        std::string path;  // where the reference was written, for messages
        std::string field;
        std::string target;                              // the object path it names
        std::function<std::string(GameObject*)> assign;  // returns "" or what is wrong
    };
    static constexpr int kMaxTemplateNesting = 16;

    std::unique_ptr<GameObject> BuildTemplate(const std::string& name, const std::string& path);
    void ApplyNodeKeys(GameObject& object, const nlohmann::json& node, const std::string& path);
    static void LoadComponent(Component& component, ContentReader& reader);
    void AddComponents(GameObject& object, const nlohmann::json& list, const std::string& path);

    Engine& engine_;
    std::string file_;
    std::vector<PendingRef> pending_;
    std::vector<std::string> templateChain_;  // templates being instantiated, outermost first
};

}  // namespace sky
