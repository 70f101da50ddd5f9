/*
 * Keeps the object tree and its activation state in step with the engine's registry, tag index and
 * component steps. Ownership runs downward: a parent holds its children by unique_ptr and a scene
 * holds the roots, while parent_ is a plain back pointer. SetActive and SetParent both compare the
 * new effective state with activeInHierarchy_ and walk the subtree through PropagateActivation
 * only when it differs.
 */
#include "platform/GameObject.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Scene.h"

namespace sky {

// Null comes back when the id no longer resolves, when the generation has moved on (handle taken
// at 1, object now at 2), or when destruction is queued although the object still exists.
GameObject* ObjectHandle::Get(const Engine& engine) const {
    GameObject* o = engine.Resolve(id);
    return (o && o->handle().generation == generation && !o->destroyRequested()) ? o : nullptr;
}

GameObject::GameObject(Engine& engine, std::string objectName)
    : name(std::move(objectName)), engine_(engine), transform_(*this), id_(0) {
    engine_.RegisterObject(*this);
    engine_.index_.Expect(*this);
}

GameObject::~GameObject() {
    // Children first, then our own components, newest first.
    children_.clear();
    // Each component is reported as destroyed while it is still alive and in the list, and is
    // freed only afterwards.
    while (!components_.empty()) {
        engine_.ComponentDestroyed(*components_.back());
        components_.pop_back();
    }
    engine_.index_.RemoveTagged(*this);
    engine_.index_.Forget(*this);
    engine_.UnregisterObject(*this);
}

// The index entries for the old tag go before tag_ changes and those for the new tag come after.
// An object without a slot is not put in the tag list here; activation does that.
void GameObject::SetTag(Tag tag) {
    const bool indexed = tagSlot_ >= 0;
    if (indexed) engine_.index_.RemoveTagged(*this);
    engine_.index_.Forget(*this);
    tag_ = tag;
    engine_.index_.Expect(*this);
    if (indexed) engine_.index_.AddTagged(*this);
}

GameObject& GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

// For 'a/b/c' the head is 'a' and the search goes on with 'b/c' among its children. Only the first
// object named 'a' is entered: if the rest is missing there, a later sibling of the same name is
// not tried.
GameObject* GameObject::FindIn(const std::vector<std::unique_ptr<GameObject>>& objects,
                               std::string_view path) {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (const auto& o : objects) {
        if (o->name == head)
            return slash == std::string_view::npos ? o.get() : o->Find(path.substr(slash + 1));
    }
    return nullptr;
}

bool GameObject::IsChildOf(const GameObject& ancestor) const {
    for (const GameObject* o = parent_; o; o = o->parent_) {
        if (o == &ancestor) return true;
    }
    return false;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A root has no parent to ask, so being attached to a scene stands in for an active parent.
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : attached_;
    bool now = active && parentActive;
    if (now != activeInHierarchy_) PropagateActivation(now);
}

void GameObject::PropagateActivation(bool active) {
    activeInHierarchy_ = active;
    if (active) {
        engine_.index_.AddTagged(*this);
    } else {
        engine_.index_.RemoveTagged(*this);
    }
    // Components of this object first, then its children, each in order. A step may change activation
    // again; later steps then see the new state.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (active) {
            // A component's step has switched the object off again; that nested call already
            // handled the components and children, so the rest of this walk is dropped.
            if (!activeInHierarchy_) return;
            engine_.ComponentActivated(c);
        } else {
            engine_.ComponentDeactivated(c);
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        GameObject& child = *children_[i];
        // Reads the current state, not the parameter, because the steps above may have changed it.
        bool childActive = activeInHierarchy_ && child.activeSelf_;
        if (child.activeInHierarchy_ != childActive) child.PropagateActivation(childActive);
    }
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    bool now = activeSelf_ && parentActive;
    if (now != activeInHierarchy_) PropagateActivation(now);
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
    component->owner_ = this;
    components_.push_back(std::move(component));
    Component& c = *components_.back();
    engine_.ComponentAdded(c);
    // On an inactive object the steps wait until PropagateActivation reaches the component.
    if (activeInHierarchy_) engine_.ComponentActivated(c);
    return c;
}

std::unique_ptr<GameObject> GameObject::DetachFromParent() {
    if (parent_) {
        auto& siblings = parent_->children_;
        auto it =
            std::find_if(siblings.begin(), siblings.end(), [this](const auto& p) { return p.get() == this; });
        // Ownership is taken out before the emptied slot is erased, otherwise erasing would delete
        // this object.
        std::unique_ptr<GameObject> self = std::move(*it);
        siblings.erase(it);
        parent_ = nullptr;
        return self;
    }
    return nullptr;
}

void GameObject::AdoptChild(std::unique_ptr<GameObject> child) {
    child->parent_ = this;
    children_.push_back(std::move(child));
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    // A null parent equal to the current one is still acted on while the object is unattached.
    if (newParent == parent_ && (newParent || attached_)) return;
    // The world pose must be read before the parent changes, to be put back under the new one.
    Vector3 worldPos = transform_.position();
    float worldRot = transform_.rotation();
    std::unique_ptr<GameObject> self = parent_ ? DetachFromParent() : engine_.scene().Release(*this);
    if (!self) self = engine_.persistentScene().Release(*this);
    if (newParent) {
        newParent->AdoptChild(std::move(self));
    } else {
        engine_.scene().Adopt(std::move(self));
    }
    if (worldPositionStays) {
        transform_.SetPosition(worldPos);
        transform_.SetRotation(worldRot);
    }
    std::function<void(GameObject&, bool)> mark = [&](GameObject& o, bool a) {
        o.attached_ = a;
        for (auto& c : o.children_) mark(*c, a);
    };
    // The whole subtree is marked before the refresh, which reads attached_ when the object
    // becomes a root.
    mark(*this, newParent ? newParent->attached_ : true);
    RefreshActiveInHierarchy(newParent ? newParent->activeInHierarchy_ : attached_);
}

Component* GameObject::FindOperation(std::string_view operation) const {
    for (const auto& c : components_) {
        if (c->HasOperation(operation)) return c.get();
    }
    return nullptr;
}

// Only the first component exposing the operation is called; if that call returns false, no other
// is tried.
bool GameObject::SendMessage(std::string_view operation, float argument) {
    Component* c = FindOperation(operation);
    return c && c->CallOperation(operation, argument);
}

}  // namespace sky
