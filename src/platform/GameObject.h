#pragma once
// A named, tagged object in a scene: a transform, components and child objects it owns.
//
// Activation: an object is active in the hierarchy when it and all its ancestors are active and it is
// attached to a scene. Becoming active runs, per component in order, its created step (once, the first
// time) and its enabled step; becoming inactive runs the disabled steps and ends the routines of every
// component on it. Destroy() takes effect at the end of the frame.

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/Component.h"
#include "platform/Tag.h"
#include "platform/Transform.h"

namespace sky {

class Engine;

/// A generation-checked reference to an object that stays safe across frames: it resolves to null once
/// the object is destroyed or recycled by a pool.
struct ObjectHandle {
    std::uint64_t id = 0;
    std::uint32_t generation = 0;
    GameObject* Get(const Engine& engine) const;
    /// The object while it lives; once it is gone, whatever `find()` returns now, kept for next time.
    template <class Find>
    GameObject* GetOrFind(const Engine& engine, Find find);
    explicit operator bool() const { return id != 0; }
};

class GameObject {
  public:
    GameObject(Engine& engine, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    int layer = 0;

    Tag tag() const { return tag_; }
    /// Retags the object; the engine's tag lookups see the new tag at once.
    void SetTag(Tag tag);

    Engine& engine() const { return engine_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    ObjectHandle handle() const { return {id_, generation_}; }
    std::uint64_t id() const { return id_; }
    /// Invalidates every handle taken so far (pools call it when an instance is recycled).
    void BumpGeneration() { ++generation_; }

    // --- activation -------------------------------------------------------------------------------
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool destroyRequested() const { return destroyRequested_; }

    // --- hierarchy --------------------------------------------------------------------------------
    GameObject* parent() const { return parent_; }
    GameObject& root();
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* GetChild(int index) const { return children_.at(static_cast<size_t>(index)).get(); }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    /// Direct child by name, or a path of names separated by '/'. Null when absent.
    GameObject* Find(std::string_view path) const { return FindIn(children_, path); }
    /// The same among `objects` (a scene's roots, a tree being built): the first part names one of them.
    static GameObject* FindIn(const std::vector<std::unique_ptr<GameObject>>& objects, std::string_view path);
    /// Moves this object under `newParent` (null: a root of the scene). Keeps the world position when asked.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    bool IsChildOf(const GameObject& ancestor) const;

    // --- components -------------------------------------------------------------------------------
    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    /// Adds a component made elsewhere (by the template loader); runs its steps if the object is active.
    Component& AddComponent(std::unique_ptr<Component> component);
    /// The first component of exactly class T (or, when asked, of T or a subclass); null when none.
    template <class T>
    T* GetComponent(ComponentMatch match = ComponentMatch::Exact) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false,
                                 ComponentMatch match = ComponentMatch::Exact) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Operation by name on any component of this object; false when none exposes it.
    bool SendMessage(std::string_view operation, float argument = 0.0f);
    Component* FindOperation(std::string_view operation) const;

  private:
    friend class Engine;
    friend class ObjectBuilder;
    friend class ObjectIndex;
    friend class Scene;
    template <class T>
    static T* Matching(Component& component, ComponentMatch match);
    void PropagateActivation(bool active);
    void RefreshActiveInHierarchy(bool parentActive);
    std::unique_ptr<GameObject> DetachFromParent();
    void AdoptChild(std::unique_ptr<GameObject> child);

    Engine& engine_;
    Tag tag_;
    int tagSlot_ = -1;  // place in the engine's list of objects with this tag
    Transform transform_;
    std::uint64_t id_;
    std::uint32_t generation_ = 1;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool attached_ = false;  // part of a scene (roots of the scene and their descendants)
    bool destroyRequested_ = false;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// --- template definitions -------------------------------------------------------------------------

template <class Find>
GameObject* ObjectHandle::GetOrFind(const Engine& engine, Find find) {
    GameObject* o = Get(engine);
    if (!o) {
        o = find();
        *this = o ? o->handle() : ObjectHandle{};
    }
    return o;
}

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    auto component = Component::Create<T>(std::forward<Args>(args)...);
    T& ref = *component;
    AddComponent(std::unique_ptr<Component>(std::move(component)));
    return ref;
}

template <class T>
T* GameObject::Matching(Component& component, ComponentMatch match) {
    if (component.typeKey() == &typeid(T)) return static_cast<T*>(&component);
    return match == ComponentMatch::Derived ? dynamic_cast<T*>(&component) : nullptr;
}

template <class T>
T* GameObject::GetComponent(ComponentMatch match) const {
    for (const auto& c : components_) {
        if (T* t = Matching<T>(*c, match)) return t;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent(ComponentMatch match) const {
    return owner_->GetComponent<T>(match);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_) {
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_) {
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive,
                                         ComponentMatch match) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
        if (T* t = Matching<T>(*c, match)) out.push_back(t);
    }
    for (const auto& child : children_) child->GetComponentsInChildren(out, includeInactive, match);
}

}  // namespace sky
