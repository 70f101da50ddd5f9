#pragma once
// The engine: owns the clock, the scenes and their objects, and every engine service, and runs frames.
//
// Frame order (Frame()):
//   1. input: queued pointer events take effect, and the UI event system routes them
//   2. first-frame steps (Start) of components that have not started
//   3. as many fixed physics steps as scaled time allows; per step: every FixedUpdate, the physics
//      step, then the trigger contacts of that step (to both objects)
//   4. first-frame steps again, then every Update
//   5. routines and delayed calls that are due (in that order)
//   6. tweens
//   7. drawing, then the renderer's prepared share is read (preparedShare())
//   8. deferred destroys, then a pending scene switch
//   9. the preference store's pump (commits queued writes when the store has no writer thread)
// Nothing scaled (waits, delayed calls, tweens, physics steps) advances while the time scale is 0.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/ObjectIndex.h"
#include "platform/PreferenceTypes.h"
#include "platform/Random.h"
#include "platform/Routine.h"
#include "platform/Screen.h"
#include "platform/SystemOs.h"
#include "platform/Time.h"
#include "platform/emitter/EmitterHooks.h"

namespace sky {

class GameObject;
class Component;
class Scene;
class SceneManager;
class Physics2D;
class TweenManager;
class ObjectPool;
class Preferences;
class Resources;
class ComponentRegistry;
class Renderer;
class Audio;
class UIEventSystem;
struct RoutineState;

/// Sections of the state snapshot that scripted sessions print, filled by whoever owns that state.
using SnapshotWriter = std::function<void(nlohmann::json& snapshot)>;

class Engine {
  public:
    struct Options {
        std::uint64_t seed = 1;
        std::filesystem::path assetsDir;
        std::filesystem::path dataDir;
        bool headless = true;
        /// Background loads and local reads end after a fixed number of frames, whatever the machine's
        /// speed (headless runs, recorded and replayed sessions).
        bool lockstep = true;
        /// False: the preference store commits in the frame's last step instead of on a worker thread.
        bool prefsWriterThread = kPreferenceWriterThread;
    };

    explicit Engine(Options options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// Runs one frame of `unscaledSeconds` of real time (headless: exactly 1/60 s).
    void Frame(float unscaledSeconds);

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    Random& random() { return random_; }
    /// The operating system as this engine's game sees it (identity, URL opener); headless engines open
    /// nothing.
    SystemOs& os() { return os_; }
    const SystemOs& os() const { return os_; }
    SceneManager& scenes() { return *scenes_; }
    Physics2D& physics() { return *physics_; }
    TweenManager& tweens() { return *tweens_; }
    ObjectPool& pool() { return *pool_; }
    Preferences& prefs();
    Resources& resources() { return *resources_; }
    ComponentRegistry& registry() { return *registry_; }
    Renderer* renderer() const { return renderer_; }
    void SetRenderer(Renderer* renderer) { renderer_ = renderer; }
    /// Share of what the renderer was asked to prepare that is ready to draw (Renderer::preparedShare),
    /// 0 … 1, as read once a frame right after drawing: the end of this frame and all of the next one see
    /// that value; 1 without a renderer. It follows the rasterizing worker and the drawing's time budget,
    /// that is the machine, so a recording writes it down and a replay plays it back (ReplayPreparedShare).
    float preparedShare() const { return preparedShare_; }
    /// Replays: from the next frame's reading on, `share` (the recorded one) whatever the renderer says.
    void ReplayPreparedShare(float share) { replayedShare_ = share; }
    /// The sound output: the silent default unless a back end was set.
    Audio& audio() const { return audio_ ? *audio_ : *silentAudio_; }
    void SetAudio(Audio* audio) { audio_ = audio; }
    UIEventSystem& ui() { return *ui_; }
    /// The game's steps inside the pattern emitter (homing, attack animations); none by default.
    EmitterHooks& emitterHooks() { return emitterHooks_; }
    const Options& options() const { return options_; }
    bool headless() const { return options_.headless; }
    bool lockstep() const { return options_.lockstep; }

    // --- objects ----------------------------------------------------------------------------------
    /// A new empty object under `parent` (null: a root of the current scene), active.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    /// Attaches a detached object tree under `parent` (null: a root of the current scene); its
    /// created and enabled steps run inside this call when it ends up active.
    GameObject& Attach(std::unique_ptr<GameObject> object, GameObject* parent = nullptr);
    /// Destroys the object and its children at the end of the frame.
    void Destroy(GameObject& object);
    /// Keeps a root object (and its children) alive across scene switches.
    void DontDestroyOnLoad(GameObject& object);
    // Lookups by tag and by type read the engine's indexes (see ObjectIndex.h): no scene walk, no cast.
    /// An object active in the hierarchy with that tag; null when none. Which one, when several are, is
    /// unspecified.
    GameObject* FindWithTag(Tag tag) const;
    /// Every object active in the hierarchy with that tag, in no particular order (a copy: the caller may
    /// recycle or destroy them while going through it).
    std::vector<GameObject*> FindGameObjectsWithTag(Tag tag) const;
    /// A live component (enabled, on an active object) of exactly class T; null when none.
    template <class T>
    T* FindObjectOfType() const;
    /// Every live component of exactly class T, in no particular order. Do not enable or disable T
    /// components while going through it.
    template <class T>
    LiveComponents<T> FindObjectsOfType() const {
        return LiveComponents<T>(index_.Live(typeid(T)));
    }
    /// The first active object of that name: walks the scene (tests and start-up only).
    GameObject* Find(std::string_view name) const;
    /// Every object, roots first then depth-first, the persistent ones last. Walks the whole scene:
    /// snapshots, tests and one-off searches, never per frame.
    void ForEachObject(const std::function<void(GameObject&)>& visit) const;
    GameObject* Resolve(std::uint64_t id) const;
    Scene& scene() { return *scene_; }
    Scene& persistentScene() { return *persistent_; }

    // --- snapshot ---------------------------------------------------------------------------------
    void AddSnapshotWriter(std::string section, SnapshotWriter writer, const void* owner = nullptr);
    void RemoveSnapshotWriters(const void* owner);
    nlohmann::json Snapshot() const;

  private:
    friend class GameObject;
    friend class Component;
    friend class ObjectBuilder;
    friend class Scene;
    friend class SceneManager;
    friend struct NextFrame;
    friend struct WaitSeconds;
    friend struct WaitUntil;

    void RegisterObject(GameObject& o);
    void UnregisterObject(GameObject& o);
    void ComponentActivated(Component& c);
    void ComponentDeactivated(Component& c);
    void ComponentAdded(const Component& c);
    void ComponentDestroyed(Component& c);
    void RunStarts();
    void RunFixedStep();
    void RunUpdates();
    void RunRoutines();
    void RunInvokes();
    void ProcessDestroys();
    void DestroyNow(GameObject& o);
    void CompactLists();

    // routines
    struct Invocation {
        Component* owner;
        std::string operation;
        double due;
        float rate;  // <0: once
        bool cancelled = false;
    };
    std::uint64_t StartRoutine(Component& owner, Routine routine);
    void StopRoutine(std::uint64_t id);
    void StopRoutinesOf(const Component& owner);
    void ResumeRoutine(RoutineState& state);
    void FreeRoutine(RoutineState& state);

    Options options_;
    Time time_;
    Input input_;
    Screen screen_;
    Random random_;
    SystemOs os_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<ComponentRegistry> registry_;
    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<Physics2D> physics_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<ObjectPool> pool_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<UIEventSystem> ui_;
    std::unique_ptr<Audio> silentAudio_;
    Renderer* renderer_ = nullptr;
    float preparedShare_ = 1.0f;
    std::optional<float> replayedShare_;
    Audio* audio_ = nullptr;
    EmitterHooks emitterHooks_;

    std::uint64_t nextObjectId_ = 1;
    std::unordered_map<std::uint64_t, GameObject*> objects_;
    ObjectIndex index_;
    std::vector<Component*> startQueue_;
    std::vector<Component*> updateList_;
    std::vector<Component*> fixedList_;
    std::size_t updaters_ = 0, fixedUpdaters_ = 0;  // components in existence that may join each list
    bool listsDirty_ = false;
    std::vector<GameObject*> destroyQueue_;
    std::vector<std::unique_ptr<RoutineState>> routines_;
    std::vector<std::unique_ptr<RoutineState>> spareRoutines_;
    std::uint64_t nextRoutineId_ = 1;
    std::vector<Invocation> invocations_;
    std::string invoking_;  // the name of the delayed call running, kept so calling allocates nothing
    double fixedAccumulator_ = 0;

    struct SnapshotSection {
        std::string name;
        SnapshotWriter writer;
        const void* owner;
    };
    std::vector<SnapshotSection> snapshotWriters_;
};

template <class T>
T* Engine::FindObjectOfType() const {
    const std::vector<Component*>& live = index_.Live(typeid(T));
    return live.empty() ? nullptr : static_cast<T*>(live.front());
}

}  // namespace sky
