#pragma once
// The engine's lookup tables, kept up to date as objects and components come and go, so that finding
// the main camera, an object by tag or the components of a type never walks the scene:
//   - live components by exact type: a component is in from just before its OnEnable until just before
//     its OnDisable (or its destruction);
//   - objects by tag: an object is in while it is active in the hierarchy.
// Both lists are in no particular order (removal swaps the last entry in). A list must not be iterated
// while the loop body adds or removes entries of the same list.
//
// Each list has room for every component of its type (object with its tag) in existence, made as they
// are created (Expect) rather than as they activate: a pool prepared ahead of play leaves nothing to grow
// when its instances come out.

#include <cstddef>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/Tag.h"

namespace sky {

class Component;
class GameObject;

/// A read-only view of the live components of type T, straight over the index's list.
template <class T>
class LiveComponents {
  public:
    class Iterator {
      public:
        explicit Iterator(Component* const* at) : at_(at) {}
        T* operator*() const { return static_cast<T*>(*at_); }
        Iterator& operator++() {
            ++at_;
            return *this;
        }
        bool operator==(const Iterator& other) const = default;

      private:
        Component* const* at_;
    };

    explicit LiveComponents(const std::vector<Component*>& list) : list_(list) {}
    Iterator begin() const { return Iterator(list_.data()); }
    Iterator end() const { return Iterator(list_.data() + list_.size()); }
    std::size_t size() const { return list_.size(); }
    bool empty() const { return list_.empty(); }

  private:
    const std::vector<Component*>& list_;
};

class ObjectIndex {
  public:
    /// A component or object now exists (and may join its list); Forget when it no longer does.
    void Expect(const Component& component);
    void Forget(const Component& component);
    void Expect(const GameObject& object);
    void Forget(const GameObject& object);
    void AddLive(Component& component);
    void RemoveLive(Component& component);
    void AddTagged(GameObject& object);
    void RemoveTagged(GameObject& object);

    /// Live components whose class is exactly `type`.
    const std::vector<Component*>& Live(const std::type_info& type) const;
    /// Objects active in the hierarchy with that tag.
    const std::vector<GameObject*>& Tagged(Tag tag) const;

  private:
    template <class T>
    struct List {
        std::vector<T*> items;
        std::size_t known = 0;  // in existence, whether in the list or not
        void Expect();
    };
    std::unordered_map<const std::type_info*, List<Component>> live_;
    std::unordered_map<Tag, List<GameObject>> tagged_;
};

}  // namespace sky
