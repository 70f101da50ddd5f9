/*
 * Lends out template instances and takes them back, tracking them by id in a record, a
 * per-template stack of free ids and a count. Spawn pops an id and clears the record's free flag;
 * Recycle sets the flag and pushes the id back. OnObjectDestroyed removes an instance from all
 * three, and TakeOut uses that same path to give one up.
 */
#include "platform/ObjectPool.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Physics2D.h"

namespace sky {

GameObject& ObjectPool::Spawn(const SpawnDef& def) {
    auto& ids = free_[def.prefab];
    while (!ids.empty()) {
        std::uint64_t id = ids.back();
        ids.pop_back();
        GameObject* o = engine_.Resolve(id);
        // The id is already popped, so one whose object is gone or about to go is dropped and the
        // next is tried.
        if (!o || o->destroyRequested()) continue;
        records_[id].free = false;
        o->SetParent(def.parent, false);
        Transform& t = o->transform();
        t.localPosition =
            def.parent ? def.parent->transform().InverseTransformPoint(def.position) : def.position;
        // Rotations are plain angles, so the local one is a difference: 90 wanted under a parent
        // at 30 gives 60.
        t.localRotation = def.parent ? def.rotation - def.parent->transform().rotation() : def.rotation;
        // Activated last, so the enabled steps see the new parent and pose.
        o->SetActive(true);
        return *o;
    }
    // A new instance: built inactive so its steps run once it has its place, as with a reused one.
    GameObject& o = ObjectBuilder::Instantiate(engine_, def);
    records_[o.id()] = {def.prefab, false};
    ++counts_[def.prefab];
    return o;
}

GameObject& ObjectPool::TakeOut(const SpawnDef& def) {
    GameObject& o = Spawn(def);
    OnObjectDestroyed(o);  // off the books, as if the pool had never made it
    return o;
}

GameObject& ObjectPool::Prepare(const Template& prefab, GameObject* parent) {
    auto object = ObjectBuilder::Detached(engine_, prefab);
    // Deactivated while still detached, so that attaching it starts none of its steps.
    object->SetActive(false);
    GameObject& o = engine_.Attach(std::move(object), parent);
    engine_.physics().Reserve(o);
    records_[o.id()] = {&prefab, true};
    free_[&prefab].push_back(o.id());
    ++counts_[&prefab];
    return o;
}

void ObjectPool::Recycle(GameObject& instance) {
    auto it = records_.find(instance.id());
    if (it == records_.end()) {
        engine_.Destroy(instance);
        return;
    }
    // A second Recycle must not push the id again, or two later spawns would share one instance.
    if (it->second.free) return;
    // Set before deactivating, so a Recycle call made from a disable step returns at the check
    // above.
    it->second.free = true;
    instance.SetActive(false);
    instance.BumpGeneration();
    // Pushed only after deactivation, so a Spawn made during it cannot hand out this instance.
    free_[it->second.prefab].push_back(instance.id());
}

bool ObjectPool::IsSpawned(const GameObject& instance) const {
    auto it = records_.find(instance.id());
    return it != records_.end() && !it->second.free;
}

bool ObjectPool::IsKept(const GameObject& instance) const {
    auto it = records_.find(instance.id());
    return it != records_.end() && it->second.free;
}

int ObjectPool::Count(const Template& prefab) const {
    auto it = counts_.find(&prefab);
    return it == counts_.end() ? 0 : it->second;
}

int ObjectPool::FreeCount(const Template& prefab) const {
    auto it = free_.find(&prefab);
    return it == free_.end() ? 0 : static_cast<int>(it->second.size());
}

void ObjectPool::OnObjectDestroyed(const GameObject& object) {
    auto it = records_.find(object.id());
    if (it == records_.end()) return;
    if (it->second.free) {
        auto& ids = free_[it->second.prefab];
        // A kept instance's id is also on the stack, where FreeCount would go on counting it.
        ids.erase(std::remove(ids.begin(), ids.end(), object.id()), ids.end());
    }
    // The template is read through the record, so the count drops before the record is erased.
    --counts_[it->second.prefab];
    records_.erase(it);
}

}  // namespace sky
