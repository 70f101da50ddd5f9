#include "platform/Scene.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace sky {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    Clear();
}

GameObject* Scene::Find(std::string_view path) const {
    return GameObject::FindIn(roots_, path);
}

void Scene::Adopt(std::unique_ptr<GameObject> root) {
    root->parent_ = nullptr;
    roots_.push_back(std::move(root));
}

std::unique_ptr<GameObject> Scene::Release(GameObject& root) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& p) { return p.get() == &root; });
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<GameObject> out = std::move(*it);
    roots_.erase(it);
    return out;
}

void Scene::Clear() {
    // Disabled steps first, while every object still exists, then the destroyed steps.
    for (auto& root : roots_) {
        if (root->activeInHierarchy()) root->PropagateActivation(false);
    }
    for (auto& root : roots_) engine_.DestroyNow(*root);
    roots_.clear();
}

}  // namespace sky
