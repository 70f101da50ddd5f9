#pragma once
// Base of every behaviour attached to a GameObject.
//
// Notifications, in the order the engine gives them:
//   Awake      once, on the first activation of the object (inside Instantiate/SetActive/AddComponent)
//   OnEnable   on every activation (object active in the hierarchy and component enabled)
//   Start      once, before the component's first FixedUpdate or Update
//   FixedUpdate every physics step (0.02 s of game time), Update every frame
//   OnTriggerEnter2D / OnTriggerExit2D after the physics step, once per overlap start / end
//   OnDisable  when deactivated or disabled; OnDestroy when destroyed (if Awake ran)
//
// Operations by name: a component exposes named operations (buttons, animation events, delayed calls
// and scripted sessions call them by name).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/Routine.h"

namespace sky {

class GameObject;
class Transform;
class Engine;
class Collider2D;
class ContentReader;

/// How a component lookup matches classes. Exact compares type keys only; Derived also accepts
/// subclasses at the price of a dynamic_cast per component, so it stays out of per-frame code.
enum class ComponentMatch { Exact, Derived };

class Component {
  public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;
    const std::type_info* typeKey() const { return typeKey_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const { return live_; }

    // --- notifications ----------------------------------------------------------------------------
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void OnTriggerEnter2D(Collider2D& other) {}
    virtual void OnTriggerExit2D(Collider2D& other) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    /// Reads the component's editor fields from content; throws ContentError naming the bad field.
    virtual void Load(ContentReader& reader) {}

    // --- routines ---------------------------------------------------------------------------------
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // --- delayed calls of an operation by name, counted in game time ------------------------------
    void Invoke(std::string_view operation, float delaySeconds);
    void InvokeRepeating(std::string_view operation, float delaySeconds, float rateSeconds);
    void CancelInvoke(std::string_view operation);
    void CancelInvoke();
    bool IsInvoking(std::string_view operation) const;

    // --- operations by name -----------------------------------------------------------------------
    bool HasOperation(std::string_view name) const;
    /// Calls the operation; the argument is passed to operations that take a number (sliders).
    bool CallOperation(std::string_view name, float argument = 0.0f);
    std::vector<std::string> OperationNames() const;

    /// A component of exactly type T on the same object (see GameObject::GetComponent).
    template <class T>
    T* GetComponent(ComponentMatch match = ComponentMatch::Exact) const;

    /// Makes a component of type T ready to be added to an object (type key and per-frame flags set).
    template <class T, class... Args>
    static std::unique_ptr<T> Create(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        c->template SetTypeInfo<T>();
        return c;
    }

  protected:
    void Expose(std::string name, std::function<void()> operation);
    void ExposeFloat(std::string name, std::function<void(float)> operation);

  private:
    friend class GameObject;
    friend class Engine;
    friend class ObjectBuilder;
    friend class ObjectIndex;
    template <class T>
    void SetTypeInfo();

    GameObject* owner_ = nullptr;
    const std::type_info* typeKey_ = nullptr;
    bool enabled_ = true;
    bool live_ = false;  // OnEnable ran and OnDisable has not
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool wantsUpdate_ = true;
    bool wantsFixedUpdate_ = true;
    int updateSlot_ = -1;
    int fixedSlot_ = -1;
    int indexSlot_ = -1;  // place in the engine's list of live components of this type
    int routines_ = 0;    // routines it started that the engine has not freed yet
    std::vector<std::pair<std::string, std::function<void(float)>>> operations_;
};

template <class T>
void Component::SetTypeInfo() {
    typeKey_ = &typeid(T);
    // Only components that override a per-frame step join the engine's per-frame lists.
    wantsUpdate_ = !std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>;
    wantsFixedUpdate_ = !std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>;
}

}  // namespace sky
