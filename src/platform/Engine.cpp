/*
 * Runs the game one frame at a time and keeps the books on its objects, components, routines and
 * delayed calls. Frame advances the clock, goes through input, starts, fixed steps, updates,
 * routines, delayed calls, tweens and drawing, and only then destroys what was queued. Game code
 * called along the way may add or remove things, so the lists are walked by index, departures
 * leave null slots or marks, and the gaps are closed afterwards. Activation puts components into
 * the start and update lists, and destruction clears them out again. Physics, timed waits and
 * delayed calls all follow the scaled time in time_.
 */
#include "platform/Engine.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/ComponentRegistry.h"
#include "platform/ObjectPool.h"
#include "platform/Physics2D.h"
#include "platform/Preferences.h"
#include "platform/Renderer.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/TweenManager.h"
#include "platform/audio/Audio.h"
#include "platform/ui/UIEventSystem.h"

namespace sky {
namespace {
constexpr const char* kPrefsSettings = "settings/preferences.json";
}  // namespace

Engine::Engine(Options options)
    : options_(std::move(options)),
      random_(options_.seed),
      resources_(std::make_unique<Resources>(options_.assetsDir)),
      registry_(std::make_unique<ComponentRegistry>()),
      physics_(std::make_unique<Physics2D>(*this)),
      tweens_(std::make_unique<TweenManager>()),
      pool_(std::make_unique<ObjectPool>(*this)),
      scene_(std::make_unique<Scene>(*this, "", -1)),
      persistent_(std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1)),
      scenes_(std::make_unique<SceneManager>(*this)),
      ui_(std::make_unique<UIEventSystem>(*this)),
      silentAudio_(std::make_unique<Audio>()) {
    // Headless frames are not real time: background loads advance in step with them.
    os_.SetHeadless(options_.headless);
    scenes_->SetLockstep(options_.lockstep);
}

Engine::~Engine() {
    scenes_->Shutdown();
    scene_->Clear();
    persistent_->Clear();
    // Routines still listed hold coroutine frames that must be destroyed by hand. Spare states
    // need no visit: their frames were destroyed before they were put aside.
    for (auto& r : routines_) FreeRoutine(*r);
}

namespace {
// The store's timings, in milliseconds, from assets/settings/preferences.json when the content has it.
PreferenceOptions StoreOptions(Resources& resources, bool writerThread) {
    PreferenceOptions o{.writerThread = writerThread};
    if (!resources.Exists(kPrefsSettings)) return o;
    const nlohmann::json& s = resources.Json(kPrefsSettings);
    // A field the file lacks keeps the default already in o, passed through as a plain count of
    // milliseconds.
    auto ms = [&](const char* field, std::chrono::milliseconds fallback) {
        return std::chrono::milliseconds(s.value(field, fallback.count()));
    };
    o.openBusy = ms("openBusyMs", o.openBusy);
    o.writeBusy = ms("writeBusyMs", o.writeBusy);
    o.retry = ms("retryMs", o.retry);
    o.lockReport = ms("lockReportMs", o.lockReport);
    o.closeFlush = ms("closeFlushMs", o.closeFlush);
    return o;
}
}  // namespace

// The store is created by the first caller, so a run that never asks for preferences opens none,
// and Frame pumps it only once it exists.
Preferences& Engine::prefs() {
    if (!prefs_) {
        prefs_ = std::make_unique<Preferences>(options_.dataDir / "prefs.sqlite",
                                               StoreOptions(*resources_, options_.prefsWriterThread));
    }
    return *prefs_;
}

// --- the frame ------------------------------------------------------------------------------------

void Engine::Frame(float unscaledSeconds) {
    // A negative delta counts as zero and a long stall is cut to kMaxFrameDelta, so game time
    // falls behind the wall clock instead of making up the stall in a burst of physics steps.
    float dt = std::min(std::max(unscaledSeconds, 0.0f), Time::kMaxFrameDelta);
    time_.unscaledDeltaTime = dt;
    time_.unscaledTime += dt;
    // With timeScale 0 the frame still runs its updates, but scaled time stands still, so no new
    // fixed steps build up and timed waits do not progress.
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    ++time_.frameCount;
    input_.AddIdleTime(dt);

    input_.BeginFrame();
    ui_->Process();
    // Starts run before the fixed steps and again after them, so a component activated by input or
    // by a fixed step has started before this frame's updates.
    RunStarts();
    // Unspent time carries over: with a fixed step of 0.02 s, a frame of 0.05 s runs two steps and
    // leaves 0.01 s for the next frame.
    fixedAccumulator_ += time_.deltaTime;
    // A small tolerance keeps 1/60 s frames from drifting a physics step late through rounding.
    while (fixedAccumulator_ + 1e-7 >= time_.fixedDeltaTime) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        RunFixedStep();
    }
    RunStarts();
    RunUpdates();
    RunRoutines();
    RunInvokes();
    tweens_->Update(time_.deltaTime);
    if (renderer_) renderer_->Draw(*this);
    // Drawing is where the renderer takes in what its worker made.
    preparedShare_ = replayedShare_ ? *replayedShare_ : renderer_ ? renderer_->preparedShare() : 1.0f;
    // Destruction waits until updates and drawing are over, so objects queued during the frame
    // stay valid throughout it. Compacting comes after, because destroying components leaves more
    // null slots.
    ProcessDestroys();
    CompactLists();
    scenes_->EndOfFrame();
    if (prefs_) prefs_->Pump();
}

void Engine::RunStarts() {
    // Starts may queue further starts (objects made inside Start); they run in this same pass.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        if (!c) continue;
        startQueue_[i] = nullptr;
        c->startQueued_ = false;
        // A component that went inactive while queued is dropped here, and since its flag is
        // already cleared, its next activation queues it again. started_ is set before the call,
        // so being switched off and on inside Start cannot queue a second one.
        if (c->live_ && !c->started_) {
            c->started_ = true;
            c->Start();
        }
    }
    startQueue_.clear();
}

void Engine::RunFixedStep() {
    time_.fixedTime += time_.fixedDeltaTime;
    time_.inFixedStep = true;
    // The count is taken once, so components that join during the step wait for the next one.
    // Slots of those that left are null, and those not yet started are passed over.
    size_t count = fixedList_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = fixedList_[i];
        if (c && c->started_) c->FixedUpdate();
    }
    time_.inFixedStep = false;
    physics_->Step(time_.fixedDeltaTime);
}

void Engine::RunUpdates() {
    size_t count = updateList_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = updateList_[i];
        if (c && c->started_) c->Update();
    }
}

// Closes the gaps and keeps the order: A, null, B becomes A, B, and B's stored slot changes from 2
// to 1. This must not run while a list is being walked, since it moves components to other
// indexes.
void Engine::CompactLists() {
    if (!listsDirty_) return;
    auto compact = [](std::vector<Component*>& list, int Component::*slot) {
        size_t w = 0;
        for (size_t r = 0; r < list.size(); ++r) {
            if (!list[r]) continue;
            list[w] = list[r];
            list[w]->*slot = static_cast<int>(w);
            ++w;
        }
        list.resize(w);
    };
    compact(updateList_, &Component::updateSlot_);
    compact(fixedList_, &Component::fixedSlot_);
    listsDirty_ = false;
}

// --- components -----------------------------------------------------------------------------------

void Engine::ComponentActivated(Component& c) {
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
        // Awake may have deactivated its own object, in which case enabling must not go on. Awake
        // itself runs once, even for a component that is disabled.
        if (!c.owner_->activeInHierarchy()) return;
    }
    if (!c.enabled_ || c.live_) return;
    // Set before OnEnable so that a nested activation returns early. If OnEnable switches the
    // component off again, the check after it keeps the component out of the lists.
    c.live_ = true;
    index_.AddLive(c);
    c.OnEnable();
    if (!c.live_) return;
    if (c.wantsUpdate_ && c.updateSlot_ < 0) {
        c.updateSlot_ = static_cast<int>(updateList_.size());
        updateList_.push_back(&c);
    }
    if (c.wantsFixedUpdate_ && c.fixedSlot_ < 0) {
        c.fixedSlot_ = static_cast<int>(fixedList_.size());
        fixedList_.push_back(&c);
    }
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.push_back(&c);
    }
}

void Engine::ComponentDeactivated(Component& c) {
    bool wasLive = c.live_;
    c.live_ = false;
    index_.RemoveLive(c);
    if (c.updateSlot_ >= 0) {
        // The slot is nulled rather than erased because RunUpdates may be walking the list, and
        // erasing would shift the slots stored in other components.
        updateList_[static_cast<size_t>(c.updateSlot_)] = nullptr;
        c.updateSlot_ = -1;
        listsDirty_ = true;
    }
    if (c.fixedSlot_ >= 0) {
        fixedList_[static_cast<size_t>(c.fixedSlot_)] = nullptr;
        c.fixedSlot_ = -1;
        listsDirty_ = true;
    }
    // Disabling just the component leaves its routines running; they stop only when its object is
    // inactive in the hierarchy.
    if (!c.owner_->activeInHierarchy()) StopRoutinesOf(c);
    if (wasLive) c.OnDisable();
}

namespace {
// Room for every component that may join a per-frame list, twice over: a slot left in a frame stays
// taken until the end of it, so one that leaves and comes back in the same frame holds two.
void MakeRoom(std::vector<Component*>& list, std::size_t members) {
    // Growing to at least double the old capacity avoids a reallocation for each added component:
    // with capacity 8 and 5 members, 10 slots are needed and 16 are reserved.
    if (list.capacity() < 2 * members) list.reserve(std::max(2 * members, 2 * list.capacity()));
}
}  // namespace

void Engine::ComponentAdded(const Component& c) {
    index_.Expect(c);
    if (c.wantsUpdate_) MakeRoom(updateList_, ++updaters_);
    if (c.wantsFixedUpdate_) MakeRoom(fixedList_, ++fixedUpdaters_);
}

void Engine::ComponentDestroyed(Component& c) {
    index_.Forget(c);
    if (c.wantsUpdate_) --updaters_;
    if (c.wantsFixedUpdate_) --fixedUpdaters_;
    index_.RemoveLive(c);
    if (c.live_ || c.updateSlot_ >= 0 || c.fixedSlot_ >= 0) {
        c.live_ = false;
        if (c.updateSlot_ >= 0) updateList_[static_cast<size_t>(c.updateSlot_)] = nullptr;
        if (c.fixedSlot_ >= 0) fixedList_[static_cast<size_t>(c.fixedSlot_)] = nullptr;
        c.updateSlot_ = c.fixedSlot_ = -1;
        listsDirty_ = true;
    }
    if (c.startQueued_)
        std::replace(startQueue_.begin(), startQueue_.end(), &c, static_cast<Component*>(nullptr));
    StopRoutinesOf(c);
    if (c.routines_ > 0) {
        for (auto& r : routines_) {
            // The state outlives the component until RunRoutines frees it, and a null owner tells
            // that code not to touch the component's routine count.
            if (r->owner == &c) r->owner = nullptr;  // stopped above; freed without its owner
        }
    }
    for (auto& inv : invocations_) {
        if (inv.owner == &c) inv.owner = nullptr;
    }
}

// --- objects --------------------------------------------------------------------------------------

void Engine::RegisterObject(GameObject& o) {
    o.id_ = nextObjectId_++;
    objects_[o.id_] = &o;
}

void Engine::UnregisterObject(GameObject& o) {
    tweens_->OnObjectDestroyed(o);
    pool_->OnObjectDestroyed(o);
    // An object can go while still queued, for instance along with its parent; the null makes
    // ProcessDestroys skip it.
    std::replace(destroyQueue_.begin(), destroyQueue_.end(), &o, static_cast<GameObject*>(nullptr));
    objects_.erase(o.id_);
}

GameObject* Engine::Resolve(std::uint64_t id) const {
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : it->second;
}

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
    return Attach(std::make_unique<GameObject>(*this, std::move(name)), parent);
}

// Takes ownership of a detached tree, marks every object in it as attached and places it under the
// parent or in the current scene. Activity is worked out last, when the tree already has its
// place; a root counts as having an active parent.
GameObject& Engine::Attach(std::unique_ptr<GameObject> object, GameObject* parent) {
    GameObject& o = *object;
    std::function<void(GameObject&)> mark = [&](GameObject& g) {
        g.attached_ = true;
        for (auto& c : g.children_) mark(*c);
    };
    mark(o);
    if (parent) {
        parent->AdoptChild(std::move(object));
    } else {
        scene_->Adopt(std::move(object));
    }
    o.RefreshActiveInHierarchy(parent ? parent->activeInHierarchy() : true);
    return o;
}

// Only queues the object; ProcessDestroys frees it at the end of the frame. The flag makes
// repeated requests harmless, so an object is queued once.
void Engine::Destroy(GameObject& object) {
    if (object.destroyRequested_) return;
    object.destroyRequested_ = true;
    destroyQueue_.push_back(&object);
}

// Moves the whole tree the object belongs to, not just the object. Nothing happens when the
// current scene does not own the root, as when it was moved before.
void Engine::DontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.root();
    if (auto owned = scene_->Release(root)) persistent_->Adopt(std::move(owned));
}

void Engine::ProcessDestroys() {
    // Destroys requested by OnDestroy steps are handled in the same pass.
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        GameObject* o = destroyQueue_[i];
        if (!o) continue;
        destroyQueue_[i] = nullptr;
        if (o->activeInHierarchy()) o->PropagateActivation(false);
        DestroyNow(*o);
        std::unique_ptr<GameObject> owned = o->parent() ? o->DetachFromParent() : scene_->Release(*o);
        if (!owned) owned = persistent_->Release(*o);
        owned.reset();
    }
    destroyQueue_.clear();
}

// Children go before their parent's own components. Clearing awoken_ first means OnDestroy runs at
// most once, and not at all for a component that never had its Awake.
void Engine::DestroyNow(GameObject& o) {
    for (auto& child : o.children_) DestroyNow(*child);
    for (auto& c : o.components_) {
        if (c->awoken_) {
            c->awoken_ = false;
            c->OnDestroy();
        }
    }
}

GameObject* Engine::FindWithTag(Tag tag) const {
    const std::vector<GameObject*>& tagged = index_.Tagged(tag);
    return tagged.empty() ? nullptr : tagged.front();
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(Tag tag) const {
    return index_.Tagged(tag);
}

GameObject* Engine::Find(std::string_view name) const {
    GameObject* found = nullptr;
    ForEachObject([&](GameObject& o) {
        if (!found && o.activeInHierarchy() && o.name == name) found = &o;
    });
    return found;
}

// Visits a parent before its children, and the current scene before the persistent one. Sizes are
// read afresh each round, so objects that visit appends to a list being walked are reached too.
void Engine::ForEachObject(const std::function<void(GameObject&)>& visit) const {
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        visit(o);
        for (size_t i = 0; i < o.children_.size(); ++i) walk(*o.children_[i]);
    };
    for (size_t i = 0; i < scene_->roots_.size(); ++i) walk(*scene_->roots_[i]);
    for (size_t i = 0; i < persistent_->roots_.size(); ++i) walk(*persistent_->roots_[i]);
}

// --- routines and delayed calls -------------------------------------------------------------------

std::uint64_t Engine::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    std::unique_ptr<RoutineState> state;
    if (spareRoutines_.empty()) {
        state = std::make_unique<RoutineState>();
    } else {  // a routine state of one that ended, kept so starting routines allocates nothing
        state = std::move(spareRoutines_.back());
        spareRoutines_.pop_back();
        *state = RoutineState{};
    }
    state->id = nextRoutineId_++;
    state->owner = &owner;
    ++owner.routines_;
    state->root = state->leaf = h;
    h.promise().state = state.get();
    RoutineState& s = *state;
    routines_.push_back(std::move(state));
    // The routine runs at once up to its first wait, and this mark keeps RunRoutines from resuming
    // it again in the same frame. The reference s stays valid if the routine starts others,
    // because growing the list moves only the pointers.
    s.lastResumeFrame = time_.frameCount;
    ResumeRoutine(s);
    return s.id;
}

void Engine::ResumeRoutine(RoutineState& s) {
    s.running = true;
    s.leaf.resume();
    s.running = false;
    // An error is passed on to whoever resumed the routine, after marking it stopped so that a
    // later RunRoutines frees it.
    if (s.root.done() && s.root.promise().error) {
        std::exception_ptr e = s.root.promise().error;
        s.stopped = true;
        std::rethrow_exception(e);
    }
    if (s.root.done()) s.stopped = true;
}

// Only marks the routine, so one may stop itself while it runs; its frame is destroyed later by
// RunRoutines.
void Engine::StopRoutine(std::uint64_t id) {
    for (auto& r : routines_) {
        if (r->id == id) r->stopped = true;
    }
}

void Engine::StopRoutinesOf(const Component& owner) {
    // Every deactivated component comes here: most have no routine, and the list can be long.
    if (owner.routines_ == 0) return;
    for (auto& r : routines_) {
        if (r->owner == &owner) r->stopped = true;
    }
}

void Engine::FreeRoutine(RoutineState& s) {
    if (s.root) s.root.destroy();  // destroys nested frames owned by the root's locals too
    s.root = s.leaf = {};
}

void Engine::RunRoutines() {
    size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineState& s = *routines_[i];
        if (s.stopped || s.lastResumeFrame == time_.frameCount) continue;
        bool due = false;
        switch (s.wait.kind) {
            case RoutineWait::Kind::NextFrame:
                due = true;
                break;
            case RoutineWait::Kind::Seconds:
                due = time_.time >= s.wait.wakeTime - 1e-9;
                break;
            case RoutineWait::Kind::Until:
                due = s.wait.condition && s.wait.condition();
                break;
        }
        // Checked again because the condition just called may have stopped this very routine.
        if (!due || s.stopped) continue;
        s.lastResumeFrame = time_.frameCount;
        ResumeRoutine(s);
    }
    // Ended and stopped routines are freed here, never while they run.
    for (auto& r : routines_) {
        if (!r->stopped || r->running) continue;
        if (r->owner) --r->owner->routines_;
        FreeRoutine(*r);
        spareRoutines_.push_back(std::move(r));
    }
    // States moved to the spare list left null pointers behind, which are dropped here.
    routines_.erase(std::remove(routines_.begin(), routines_.end(), nullptr), routines_.end());
}

void Engine::RunInvokes() {
    size_t count = invocations_.size();
    for (size_t i = 0; i < count; ++i) {
        if (invocations_[i].cancelled || !invocations_[i].owner) continue;
        if (time_.time < invocations_[i].due - 1e-9) continue;
        Component* owner = invocations_[i].owner;
        invoking_ = invocations_[i].operation;  // the call may add invocations and move this one
        if (invocations_[i].rate < 0) {
            invocations_[i].cancelled = true;
        } else {
            // The next call is counted from the planned time, not the actual one, so lateness does
            // not add up: due at 1.0 with rate 0.5 and called at 1.02, it is next due at 1.5. The
            // floor keeps a zero rate moving forward.
            invocations_[i].due += std::max(invocations_[i].rate, 1e-4f);
        }
        owner->CallOperation(invoking_);  // index access stays valid
    }
    std::erase_if(invocations_, [](const Invocation& inv) { return inv.cancelled || !inv.owner; });
}

// --- snapshot -------------------------------------------------------------------------------------

void Engine::AddSnapshotWriter(std::string section, SnapshotWriter writer, const void* owner) {
    snapshotWriters_.push_back({std::move(section), std::move(writer), owner});
}

void Engine::RemoveSnapshotWriters(const void* owner) {
    std::erase_if(snapshotWriters_, [owner](const SnapshotSection& s) { return s.owner == owner; });
}

nlohmann::json Engine::Snapshot() const {
    nlohmann::json snap = nlohmann::json::object();
    snap["frame"] = time_.frameCount;
    snap["time"] = time_.time;
    snap["timeScale"] = time_.timeScale;
    snap["scene"] = scene_->name();
    snap["objects"] = objects_.size();  // every live object, pooled and inactive ones included
    // Writers run in the order they were added and receive the whole snapshot, so one can also
    // replace the fields set above.
    for (const auto& section : snapshotWriters_) section.writer(snap);
    return snap;
}

}  // namespace sky
