#include "platform/SceneManager.h"

#include <stdexcept>

#include "platform/ContentError.h"
#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/Scene.h"

namespace sky {

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}

SceneManager::~SceneManager() { Shutdown(); }

void SceneManager::AddToBuild(SceneDefinition definition) { build_.push_back(std::move(definition)); }

int SceneManager::BuildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < build_.size(); ++i) {
        if (build_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

void SceneManager::LoadScene(std::string_view name) {
    int index = BuildIndexOf(name);
    if (index < 0) throw std::invalid_argument("scene '" + std::string(name) + "' is not in the build list");
    pendingIndex_ = index;
}

void SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        throw std::invalid_argument("no scene with build index " + std::to_string(buildIndex));
    }
    pendingIndex_ = buildIndex;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        throw std::invalid_argument("no scene with build index " + std::to_string(buildIndex));
    }
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex_ = buildIndex;
    std::vector<std::string> files = build_[static_cast<size_t>(buildIndex)].assets
                                         ? build_[static_cast<size_t>(buildIndex)].assets(engine_)
                                         : std::vector<std::string>{};
    AsyncOperation* raw = op.get();
    Resources* resources = &engine_.resources();
    op->worker_ = std::thread([raw, resources, files = std::move(files)] {
        try {
            resources->Preload(files, [raw](float done) { raw->progress_.store(0.9f * done * 0.999f); });
        } catch (const std::exception& e) {
            raw->error_ = e.what();
        }
        // Loading is complete: the progress parks at exactly 0.9 until activation is allowed.
        raw->progress_.store(0.9f);
        raw->prepared_.store(true);
    });
    loads_.push_back(op);
    return op;
}

void SceneManager::EndOfFrame() {
    for (size_t i = 0; i < loads_.size(); ++i) {
        auto op = loads_[i];
        if (!op->prepared_.load() || !op->allowSceneActivation) continue;
        if (op->worker_.joinable()) op->worker_.join();
        if (!op->error_.empty()) throw ContentError(op->error_);
        loads_.erase(loads_.begin() + static_cast<long>(i));
        op->progress_.store(1.0f);
        op->done_.store(true);
        Activate(op->buildIndex_);
        return;
    }
    if (pendingIndex_ >= 0) {
        int index = pendingIndex_;
        pendingIndex_ = -1;
        Activate(index);
    }
}

void SceneManager::Activate(int buildIndex) {
    const SceneDefinition& def = build_.at(static_cast<size_t>(buildIndex));
    engine_.scene_->Clear();
    engine_.scene_ = std::make_unique<Scene>(engine_, def.name, buildIndex);
    if (def.build) def.build(engine_);
}

void SceneManager::Shutdown() {
    for (auto& op : loads_) {
        if (op->worker_.joinable()) op->worker_.join();
    }
    loads_.clear();
}

}  // namespace sky
