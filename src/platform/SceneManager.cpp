#include "platform/SceneManager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/ContentError.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "platform/Resources.h"
#include "platform/Scene.h"

namespace sky {

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}

SceneManager::~SceneManager() {
    Shutdown();
}

void SceneManager::AddToBuild(SceneDefinition definition) {
    build_.push_back(std::move(definition));
}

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

// The share the frame read, never the renderer's own: that follows the machine, which a replay cannot.
float AsyncOperation::PicturesShare() const {
    return engine_ ? engine_->preparedShare() : 1.0f;
}

float AsyncOperation::progress() const {
    const float files = progress_.load();
    const float pictures = PicturesShare();
    if (files >= 1.0f || pictures >= 1.0f) return files;
    // Until the pictures are ready the bar moves with both and stays short of the parking value.
    const float both = 0.45f * (files / 0.9f + pictures);
    return std::min(both, std::nextafter(0.9f, 0.0f));
}

// --- the loading work, on whichever thread reads ---------------------------------------------------

void AsyncOperation::Advance(std::size_t files) {
    for (std::size_t i = 0; i < files; ++i) {
        if (!ReadNext()) return Complete();
    }
    if (read_ == files_.size()) Complete();
}

bool AsyncOperation::ReadNext() {
    if (read_ == files_.size() || abandoned_.load()) return false;
    try {
        resources_->Json(files_[read_]);
    } catch (const std::exception& e) {
        error_ = e.what();
        return false;
    }
    ++read_;
    progress_.store(0.9f * static_cast<float>(read_) / static_cast<float>(files_.size() + 1));
    return true;
}

// The progress parks at exactly 0.9 until activation is allowed.
void AsyncOperation::Complete() {
    progress_.store(0.9f);
    prepared_.store(true);
}

// --- the main thread's side -------------------------------------------------------------------------

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        throw std::invalid_argument("no scene with build index " + std::to_string(buildIndex));
    }
    auto op = std::make_shared<AsyncOperation>();
    const SceneDefinition& def = build_[static_cast<size_t>(buildIndex)];
    op->buildIndex_ = buildIndex;
    op->engine_ = &engine_;
    op->resources_ = &engine_.resources();
    if (def.assets) op->files_ = def.assets(engine_);
    op->perFrame_ = lockstep_ || !SKY_THREADS;
    // A scene built ahead shows its first frame straight after the load: its screens are prepared
    // meanwhile, and the load waits for them as for the pictures.
    if (auto kept = built_.find(buildIndex); kept != built_.end()) PrepareUi(kept->second);
#if SKY_THREADS
    if (!op->perFrame_) op->worker_ = std::thread([raw = op.get()] { raw->Advance(raw->files_.size()); });
#endif
    loads_.push_back(op);
    return op;
}

void SceneManager::Advance(AsyncOperation& op) const {
    if (!op.perFrame_ || op.prepared_.load()) return;
    op.Advance(std::max<size_t>(1, (op.files_.size() + kLockstepFrames - 1) / kLockstepFrames));
}

void SceneManager::EndOfFrame() {
    for (auto& op : loads_) Advance(*op);
    if (ActivateLoaded()) return;
    if (pendingIndex_ >= 0) {
        int index = pendingIndex_;
        pendingIndex_ = -1;
        Activate(index);
    }
}

// The first load that is complete and allowed replaces the scene.
bool SceneManager::ActivateLoaded() {
    for (size_t i = 0; i < loads_.size(); ++i) {
        std::shared_ptr<AsyncOperation> op = loads_[i];
        if (!op->prepared_.load() || !op->allowSceneActivation || op->PicturesShare() < 1.0f) continue;
#if SKY_THREADS
        if (op->worker_.joinable()) op->worker_.join();
#endif
        if (!op->error_.empty()) throw ContentError(op->error_);
        loads_.erase(loads_.begin() + static_cast<long>(i));
        op->progress_.store(1.0f);
        op->done_.store(true);
        Activate(op->buildIndex_);
        return true;
    }
    return false;
}

void SceneManager::Activate(int buildIndex) {
    const SceneDefinition& def = build_.at(static_cast<size_t>(buildIndex));
    engine_.scene_->Clear();
    engine_.scene_ = std::make_unique<Scene>(engine_, def.name, buildIndex);
    if (auto kept = built_.extract(buildIndex)) {
        for (auto& root : kept.mapped()) engine_.Attach(std::move(root));
    } else if (def.build) {
        def.build(engine_);
    }
    // Again with what the scene's objects wrote into their texts as they woke (most are ready already).
    PrepareUi(engine_.scene_->roots());
}

void SceneManager::PrepareUi(const std::vector<std::unique_ptr<GameObject>>& roots) const {
    Renderer* renderer = engine_.renderer();
    if (!renderer) return;
    for (const auto& root : roots) renderer->PrepareUi(*root);
}

void SceneManager::KeepBuilt(int buildIndex, std::vector<std::unique_ptr<GameObject>> roots) {
    built_[buildIndex] = std::move(roots);
}

void SceneManager::Shutdown() {
    for (auto& op : loads_) {
        op->abandoned_.store(true);
#if SKY_THREADS
        if (op->worker_.joinable()) op->worker_.join();
#endif
    }
    loads_.clear();
    built_.clear();
}

}  // namespace sky
