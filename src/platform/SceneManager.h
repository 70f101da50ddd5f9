#pragma once
// The build list of scenes and switching between them. A scene is a definition: the asset folders it
// reads and a main-thread step that builds its objects. Loading by name or index replaces the current
// scene at the end of the frame; loading in the background reads and parses the scene's assets,
// reports progress, and holds at exactly 0.9 until activation is allowed. The reading is one routine
// (AsyncOperation::Advance) run either on a worker thread, or on the main thread a share of the files at
// the end of each frame: in headless runs (so a scripted session loads in the same frames on every
// machine) and in builds without threads.

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#if SKY_THREADS
#include <thread>
#endif

namespace sky {

class Engine;
class GameObject;
class Resources;

struct SceneDefinition {
    std::string name;
    /// Asset files the scene reads in a background load (relative to the assets folder).
    std::function<std::vector<std::string>(Engine& engine)> assets;
    /// Builds the scene's objects on the main thread; the current scene is already empty.
    std::function<void(Engine& engine)> build;
};

class AsyncOperation {
  public:
    /// 0 … 0.9 while the assets load and the renderer prepares its pictures and texts (half each); exactly
    /// 0.9f while activation is held back; 1 once done. Main thread.
    float progress() const;
    bool isDone() const { return done_.load(); }
    bool allowSceneActivation = true;

  private:
    friend class SceneManager;
    /// Reads up to `files` more files; once every file is read or one failed, loading is complete.
    void Advance(std::size_t files);
    bool ReadNext();  // false once nothing more is to be read
    void Complete();

    std::atomic<float> progress_{0.0f};
    std::atomic<bool> done_{false};
    std::atomic<bool> prepared_{false};  // loading complete; error_ is final
    std::atomic<bool> abandoned_{false};
    std::string error_;  // why the assets could not be read
    float PicturesShare() const;
    const Engine* engine_ = nullptr;
    int buildIndex_ = -1;
    Resources* resources_ = nullptr;
    std::vector<std::string> files_;
    std::size_t read_ = 0;
    bool perFrame_ = false;  // read at the end of each frame instead of on a worker
#if SKY_THREADS
    std::thread worker_;
#endif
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
    /// Abandons background loads and joins their workers (engine shutdown).
    void Shutdown();
    /// Builds the scene now (start-up, tests). Throws ContentError on bad content.
    void Activate(int buildIndex);
    /// Roots of the scene built ahead (detached, references resolved; e.g. by the start-up content
    /// check), which its next activation attaches instead of building it again. Shutdown drops them.
    void KeepBuilt(int buildIndex, std::vector<std::unique_ptr<GameObject>> roots);
    /// Background loads advance a fixed share of their files per frame (headless runs; always so in
    /// builds without threads).
    void SetLockstep(bool lockstep) { lockstep_ = lockstep; }

    static constexpr std::size_t kLockstepFrames = 20;  ///< frames a per-frame load takes

  private:
    void Advance(AsyncOperation& op) const;
    bool ActivateLoaded();
    void PrepareUi(const std::vector<std::unique_ptr<GameObject>>& roots) const;

    Engine& engine_;
    std::vector<SceneDefinition> build_;
    int pendingIndex_ = -1;
    bool lockstep_ = false;
    std::vector<std::shared_ptr<AsyncOperation>> loads_;
    std::map<int, std::vector<std::unique_ptr<GameObject>>> built_;  // by build index
};

}  // namespace sky
