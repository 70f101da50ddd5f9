#pragma once
// One loaded scene: the root objects it owns. The engine has the current scene and a persistent one
// for objects kept across scene switches.

#include <memory>
#include <string>
#include <vector>

namespace sky {

class Engine;
class GameObject;

class Scene {
  public:
    Scene(Engine& engine, std::string name, int buildIndex);
    ~Scene();

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    /// A root by name, or a path "Root/Child/Grandchild". Null when absent.
    GameObject* Find(std::string_view path) const;

  private:
    friend class Engine;
    friend class GameObject;
    friend class SceneManager;
    void Adopt(std::unique_ptr<GameObject> root);
    std::unique_ptr<GameObject> Release(GameObject& root);
    /// Destroys every root at once (scene switch, shutdown).
    void Clear();

    Engine& engine_;
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace sky
