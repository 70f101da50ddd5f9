/*
 * Looks components up both ways, from name to new instance and from type to name, answering null
 * or an empty view when unknown.
 */
#include "platform/ComponentRegistry.h"

namespace sky {

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second();
}

std::string_view ComponentRegistry::NameOf(const Component& component) const {
    if (!component.typeKey()) return {};
    auto it = names_.find(std::type_index(*component.typeKey()));
    // The view points into names_, so it must not outlive that entry.
    return it == names_.end() ? std::string_view{} : std::string_view(it->second);
}

}  // namespace sky
