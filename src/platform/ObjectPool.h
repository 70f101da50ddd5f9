#pragma once
// Pool of template instances, keyed by template.
//
//   GameObject& coin = engine.pool().Spawn({.prefab = coinTemplate, .parent = objectPool, .position = p});
//   engine.pool().Recycle(coin);
//
// Spawn returns an active instance under `parent` at the world position; its created (first time only)
// and enabled steps run inside the call. Recycle deactivates an instance the pool made and keeps it for
// reuse (handles taken before then stop resolving); an object the pool did not make is destroyed.
// Prepare makes an instance ahead of need (built, attached inactive, none of its steps run), so a
// later Spawn only activates it: play that spawns from prepared instances allocates nothing.
// TakeOut hands out an instance for good, as if built outright (a prepared one when the pool has one):
// the pool forgets it, so recycling it destroys it.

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
    /// Spawns as Spawn does, and gives the instance up: it is no longer counted, kept or recycled.
    GameObject& TakeOut(const SpawnDef& def);
    void Recycle(GameObject& instance);
    /// Builds one more instance of the template and keeps it for reuse, inactive under `parent`. Its
    /// created and enabled steps run when it is first spawned.
    GameObject& Prepare(const Template& prefab, GameObject* parent);
    /// True for an instance the pool made that is currently out (active, not recycled).
    bool IsSpawned(const GameObject& instance) const;
    /// True for an instance the pool made that is kept for reuse.
    bool IsKept(const GameObject& instance) const;
    /// Instances kept for reuse for that template.
    int FreeCount(const Template& prefab) const;
    /// Instances of the template the pool holds, out and kept.
    int Count(const Template& prefab) const;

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
    std::unordered_map<const Template*, int> counts_;                       // instances per template
};

}  // namespace sky
