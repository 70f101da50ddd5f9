#pragma once
// Exact-type component lookup for the UI's per-frame walks: compares type keys only, so it never
// falls back to dynamic_cast the way GameObject::GetComponent does for derived types.

#include <typeinfo>

#include "platform/GameObject.h"

namespace sky {

template <class T>
T* ExactComponent(const GameObject& o) {
    for (const auto& c : o.components()) {
        if (c->typeKey() == &typeid(T)) return static_cast<T*>(c.get());
    }
    return nullptr;
}

}  // namespace sky
