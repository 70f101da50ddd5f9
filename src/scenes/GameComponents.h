#pragma once
// Every component type that content may name, engine and game alike.

namespace sky {

class ComponentRegistry;

class GameComponents {
public:
    static void RegisterAll(ComponentRegistry& registry);
};

}  // namespace sky
