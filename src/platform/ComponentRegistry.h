#pragma once
// Maps the component type names used in content to factories.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "platform/Component.h"

namespace sky {

class ComponentRegistry {
  public:
    template <class T>
    void Register(std::string name) {
        factories_[name] = [] { return std::unique_ptr<Component>(Component::Create<T>()); };
        names_[std::type_index(typeid(T))] = std::move(name);
    }
    bool Has(std::string_view name) const { return factories_.find(std::string(name)) != factories_.end(); }
    /// A new component of the named type, or null when the name is unknown.
    std::unique_ptr<Component> Create(std::string_view name) const;
    /// The registered name of a component's type, or "" when it was never registered.
    std::string_view NameOf(const Component& component) const;

  private:
    std::map<std::string, std::function<std::unique_ptr<Component>()>, std::less<>> factories_;
    std::unordered_map<std::type_index, std::string> names_;
};

}  // namespace sky
