#include "platform/SceneManager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/ContentError.h"
#include "platform/Engine.h"
#include "platform/Renderer.h"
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

bool AsyncOperation::PicturesReady() const {
    const Renderer* r = engine_ ? engine_->renderer() : nullptr;
    return !r || r->preparedShare() >= 1.0f;
}

float AsyncOperation::progress() const {
    const float files = progress_.load();
    if (files >= 1.0f || PicturesReady()) return files;
    // Until the pictures are ready the bar moves with both and stays short of the parking value.
    const float both = 0.45f * (files / 0.9f + engine_->renderer()->preparedShare());
    return std::min(both, std::nextafter(0.9f, 0.0f));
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
    op->engine_ = &engine_;
    std::vector<std::string> files = build_[static_cast<size_t>(buildIndex)].assets
                                         ? build_[static_cast<size_t>(buildIndex)].assets(engine_)
                                         : std::vector<std::string>{};
    AsyncOperation* raw = op.get();
    Resources* resources = &engine_.resources();
    raw->lockstep_ = lockstep_;
    raw->total_ = files.size();
    op->worker_ = std::thread([raw, resources, files = std::move(files)] {
        try {
            for (const auto& file : files) {
                if (raw->lockstep_) {
                    std::unique_lock lock(raw->mutex_);
                    raw->changed_.wait(lock, [raw] { return raw->read_ < raw->granted_; });
                }
                resources->Json(file);
                std::lock_guard lock(raw->mutex_);
                ++raw->read_;
                raw->progress_.store(0.9f * static_cast<float>(raw->read_) / static_cast<float>(raw->total_ + 1));
                raw->changed_.notify_all();
            }
        } catch (const std::exception& e) {
            std::lock_guard lock(raw->mutex_);
            raw->error_ = e.what();
        }
        // Loading is complete: the progress parks at exactly 0.9 until activation is allowed.
        std::lock_guard lock(raw->mutex_);
        raw->progress_.store(0.9f);
        raw->prepared_.store(true);
        raw->changed_.notify_all();
    });
    loads_.push_back(op);
    return op;
}

void SceneManager::EndOfFrame() {
    for (auto& op : loads_) {
        if (!op->lockstep_ || op->prepared_.load()) continue;
        std::unique_lock lock(op->mutex_);
        op->granted_ = std::min(op->total_, op->granted_ + std::max<size_t>(1, (op->total_ + kLockstepFrames - 1) / kLockstepFrames));
        op->changed_.notify_all();
        op->changed_.wait(lock, [&op] { return op->read_ >= op->granted_ || op->prepared_.load() || !op->error_.empty(); });
        if (op->read_ == op->total_) op->changed_.wait(lock, [&op] { return op->prepared_.load(); });
    }
    for (size_t i = 0; i < loads_.size(); ++i) {
        auto op = loads_[i];
        if (!op->prepared_.load() || !op->allowSceneActivation || !op->PicturesReady()) continue;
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
        {
            std::lock_guard lock(op->mutex_);
            op->granted_ = op->total_;
            op->changed_.notify_all();
        }
        if (op->worker_.joinable()) op->worker_.join();
    }
    loads_.clear();
}

}  // namespace sky
