#pragma once
// The build list of scenes and switching between them. A scene is a definition: the asset folders it
// reads and a main-thread step that builds its objects. Loading by name or index replaces the current
// scene at the end of the frame; loading in the background reads and parses the scene's assets on a
// worker thread, reports progress, and holds at exactly 0.9 until activation is allowed.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sky {

class Engine;

struct SceneDefinition {
    std::string name;
    /// Asset files the scene reads, listed on the worker thread (relative to the assets folder).
    std::function<std::vector<std::string>(Engine& engine)> assets;
    /// Builds the scene's objects on the main thread; the current scene is already empty.
    std::function<void(Engine& engine)> build;
};

class AsyncOperation {
public:
    /// 0 … 0.9 while the assets load and the renderer prepares its pictures (half each); exactly 0.9f
    /// while activation is held back; 1 once done. Main thread.
    float progress() const;
    bool isDone() const { return done_.load(); }
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    std::atomic<float> progress_{0.0f};
    std::atomic<bool> done_{false};
    std::atomic<bool> prepared_{false};
    bool PicturesReady() const;
    std::string error_;  // set by the worker when the assets could not be read
    const Engine* engine_ = nullptr;
    int buildIndex_ = -1;
    std::thread worker_;
    // Lockstep (headless): the worker reads only the files granted so far, a share per frame, so a
    // scripted session loads in the same frames on every machine.
    bool lockstep_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    size_t granted_ = 0, read_ = 0, total_ = 0;
};

class SceneManager {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    /// Appends a scene to the build list; its build index is its position.
    void AddToBuild(SceneDefinition definition);
    int sceneCountInBuildSettings() const { return static_cast<int>(build_.size()); }
    int BuildIndexOf(std::string_view name) const;  ///< -1 when not in the build list

    /// Replaces the current scene at the end of this frame.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    /// Starts a background load of the scene; it replaces the current scene once its progress has
    /// reached 0.9 and allowSceneActivation is true (at the end of a frame).
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

    /// Called by the engine at the end of each frame.
    void EndOfFrame();
    /// Joins running workers (engine shutdown).
    void Shutdown();
    /// Builds the scene now (start-up, tests). Throws ContentError on bad content.
    void Activate(int buildIndex);
    /// Background loads advance a fixed share of their files per frame (headless runs).
    void SetLockstep(bool lockstep) { lockstep_ = lockstep; }

    static constexpr size_t kLockstepFrames = 20;  ///< frames a lockstep load takes

private:
    Engine& engine_;
    std::vector<SceneDefinition> build_;
    int pendingIndex_ = -1;
    bool lockstep_ = false;
    std::vector<std::shared_ptr<AsyncOperation>> loads_;
};

}  // namespace sky
