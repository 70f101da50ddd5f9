#pragma once
// Pool of template instances, keyed by template.
//
//   GameObject& coin = engine.pool().Spawn({.prefab = coinTemplate, .parent = objectPool, .position = p});
//   engine.pool().Recycle(coin);
//
// Spawn returns an active instance under `parent` at the world position; its created (first time only)
// and enabled steps run inside the call. Recycle deactivates an instance the pool made and keeps it for
// reuse (handles taken before then stop resolving); an object the pool did not make is destroyed.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/ObjectBuilder.h"

namespace sky {

class Engine;
class GameObject;

class ObjectPool {
  public:
    explicit ObjectPool(Engine& engine) : engine_(engine) {}

    GameObject& Spawn(const SpawnDef& def);
    void Recycle(GameObject& instance);
    /// True for an instance the pool made that is currently out (active, not recycled).
    bool IsSpawned(const GameObject& instance) const;
    /// Instances kept for reuse for that template.
    int FreeCount(const Template& prefab) const;

    /// Engine hook: forgets an instance being destroyed (scene switch, explicit destroy).
    void OnObjectDestroyed(const GameObject& object);

  private:
    struct Record {
        const Template* prefab;
        bool free;
    };
    Engine& engine_;
    std::unordered_map<std::uint64_t, Record> records_;                     // by object id
    std::unordered_map<const Template*, std::vector<std::uint64_t>> free_;  // ids ready for reuse
};

}  // namespace sky
