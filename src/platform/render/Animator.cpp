/*
 * Plays a controller's states on an object and its children. Activation binds the controller's
 * bindings to their targets, remembers base values and enters the entry state. Each update then
 * takes at most one transition, moves the state's time on, fires the events passed and writes the
 * tracks' values into transforms and graphics. Events call out to other components, which may
 * change the state, so entries_ counts state entries to let the callers notice. Leaving a state or
 * disabling the animator undoes what was animated, except for the Active property.
 */
#include "platform/render/Animator.h"

#include <cmath>

#include "platform/ContentError.h"
#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/render/AnimatorController.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

namespace sky {
namespace {
// Frame times add up in floats; keys and events this close to a frame's end count as reached.
constexpr float kEps = 1e-5f;

// The first graphic found in this order wins. The pointer leads into the component itself, so Bind
// can keep it and Sample can write the colour without searching again.
Color* GraphicColor(GameObject& o) {
    if (auto* s = o.GetComponent<SpriteRenderer>()) return &s->color;
    if (auto* i = o.GetComponent<Image>()) return &i->color;
    if (auto* t = o.GetComponent<Text>()) return &t->color;
    if (auto* r = o.GetComponent<RawImage>()) return &r->color;
    return nullptr;
}

std::string* GraphicSprite(GameObject& o) {
    if (auto* s = o.GetComponent<SpriteRenderer>()) return &s->sprite;
    if (auto* i = o.GetComponent<Image>()) return &i->sprite;
    return nullptr;
}

bool NeedsColor(AnimProperty p) {
    return p == AnimProperty::Alpha || p == AnimProperty::Color;
}
}  // namespace

void Animator::Load(ContentReader& reader) {
    reader.Require("controller");
    reader.Read("controller", controller);
    if (!reader.engine().resources().Exists("animations/" + controller + ".json"))
        reader.Fail("controller", "no controller assets/animations/" + controller + ".json");
    ctrl_ = AnimatorController::Load(reader.engine(), controller);
    // Bound on every activation, into this storage.
    bound_.reserve(ctrl_->bindings.size());
    used_.reserve(ctrl_->bindings.size());
    KeepParameters();
}

// Every parameter of the controller has its entry from the start: setting one in play allocates nothing.
void Animator::KeepParameters() {
    // try_emplace leaves existing entries alone, so a repeated call only adds missing names, and
    // those of an earlier controller stay.
    for (const auto& [name, kind] : ctrl_->parameters)
        (kind == AnimatorController::Param::Bool ? bools_ : triggers_).try_emplace(name, false);
}

// The new controller is loaded first, so a load that throws leaves the current one in place.
// OnDisable must run before the swap, because Revert looks up bound_ indices in the old
// controller's bindings. Clearing bound_ and state_ afterwards leaves no index into the old
// controller, even when the animator is inactive.
void Animator::SetController(const std::string& name) {
    auto next = AnimatorController::Load(engine(), name);
    if (isActiveAndEnabled() && ctrl_) OnDisable();
    ctrl_ = std::move(next);
    controller = name;
    KeepParameters();
    bound_.clear();
    state_ = -1;
    if (isActiveAndEnabled()) OnEnable();
}

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

bool Animator::GetTrigger(const std::string& name) const {
    auto it = triggers_.find(name);
    return it != triggers_.end() && it->second;
}

const std::string& Animator::currentState() const {
    static const std::string kNone;
    return ctrl_ && state_ >= 0 ? ctrl_->states[static_cast<size_t>(state_)].name : kNone;
}

// Restarts the state even if it is already current, and shows its first frame at once. Events at
// time 0 wait for the next update that advances time. Returns false for an unknown state, a
// missing controller or an inactive animator.
bool Animator::Play(const std::string& state) {
    int i = ctrl_ && isActiveAndEnabled() ? ctrl_->StateIndex(state) : -1;
    if (i < 0) return false;
    Enter(i);
    Sample();
    return true;
}

// Bind has to come first: it records the base values that Sample then overwrites.
void Animator::OnEnable() {
    if (!ctrl_) return;
    Bind();
    state_ = -1;
    Enter(ctrl_->entry);
    Sample();
}

void Animator::OnDisable() {
    for (size_t i = 0; i < bound_.size(); ++i) {
        if (bound_[i].animated) Revert(i);
    }
    // Reset rather than cleared: the next activation sets them again without allocating.
    for (auto& entry : bools_) entry.second = false;
    for (auto& entry : triggers_) entry.second = false;
}

void Animator::Update() {
    if (!ctrl_ || state_ < 0) return;
    float dt = engine().time().deltaTime;
    if (dt <= 0) return;
    // Transitions are judged on the time reached by the previous update, and the state entered
    // receives the whole of this frame's dt. A trigger is used up only by the transition taken;
    // otherwise it stays set.
    if (const AnimatorTransition* t = FindTransition()) {
        if (!t->trigger.empty()) triggers_[t->trigger] = false;
        Enter(t->to);
    }
    Advance(dt);
}

// Resolves each binding to its target and stores the values Revert will need. Fresh BoundValue
// entries also start with no applied offset or rotation.
void Animator::Bind() {
    GameObject& self = gameObject();
    bound_.assign(ctrl_->bindings.size(), {});
    for (size_t i = 0; i < bound_.size(); ++i) {
        const AnimBinding& b = ctrl_->bindings[i];
        GameObject* t = b.path.empty() ? &self : self.Find(b.path);
        if (!t)
            throw ContentError(ctrl_->file, b.where, "path",
                               "no child '" + b.path + "' under '" + self.name + "'");
        BoundValue& v = bound_[i];
        v.target = t->handle();
        v.baseScale = t->transform().localScale;
        if (NeedsColor(b.property)) {
            v.color = GraphicColor(*t);
            if (!v.color)
                throw ContentError(
                    ctrl_->file, b.where, "property",
                    "'" + t->name + "' has no SpriteRenderer, Image, Text or RawImage to colour");
            v.baseColor = *v.color;
        }
        if (b.property == AnimProperty::Sprite) {
            v.sprite = GraphicSprite(*t);
            if (!v.sprite)
                throw ContentError(ctrl_->file, b.where, "property",
                                   "'" + t->name + "' has no SpriteRenderer or Image");
            v.baseSprite = *v.sprite;
        }
    }
    // Checked at activation so that a misspelt operation fails here and not when its event comes
    // due.
    for (const AnimatorState& s : ctrl_->states) {
        for (const AnimationEvent& e : s.events) {
            if (!self.FindOperation(e.operation))
                throw ContentError(ctrl_->file, e.where, "operation",
                                   "no component on '" + self.name + "' exposes '" + e.operation + "'");
        }
    }
}

void Animator::Enter(int state) {
    state_ = state;
    stateTime_ = 0;
    fresh_ = true;
    ++entries_;
    used_.assign(bound_.size(), false);  // keeps its storage: entering a state allocates nothing
    for (const AnimationTrack& t : ctrl_->states[static_cast<size_t>(state)].tracks) {
        if (static_cast<size_t>(t.binding) < used_.size()) used_[static_cast<size_t>(t.binding)] = true;
    }
    // Only properties the new state does not animate are reverted. Shared ones keep their applied
    // offset, so the next Sample replaces it without a jump back to the base.
    for (size_t i = 0; i < bound_.size(); ++i) {
        if (bound_[i].animated && !used_[i]) Revert(i);
        bound_[i].animated = used_[i];
    }
}

void Animator::Advance(float dt) {
    float from = stateTime_;
    stateTime_ += dt;
    std::uint64_t entries = entries_;
    FireEvents(from, stateTime_);
    // If an event entered another state, that entry has already dealt with sampling, and an
    // animator disabled by an event must not write over the reverted values.
    if (entries_ == entries && isActiveAndEnabled()) Sample();
}

// Fires events in the window after from and up to to, both shifted by kEps so that successive
// windows meet and no event fires twice. For a loop of length 1 with an event at 0.25, going from
// 0.9 to 1.3 covers passes 0 and 1: 0.25 is skipped and 1.25 fires.
void Animator::FireEvents(float from, float to) {
    std::shared_ptr<const AnimatorController> keep = ctrl_;  // an event may swap the controller
    const AnimatorState& s = keep->states[static_cast<size_t>(state_)];
    // A fresh state starts its window below zero so that events at time 0 fire; the pass number is
    // therefore clamped to 0 below.
    float lo = fresh_ ? -1.0f : from + kEps, hi = to + kEps;
    fresh_ = false;
    if (s.events.empty()) return;
    int lastPass = s.loop ? static_cast<int>(std::floor(hi / s.length)) : 0;
    int pass = s.loop ? std::max(0, static_cast<int>(std::floor(lo / s.length))) : 0;
    std::uint64_t entries = entries_;
    for (; pass <= lastPass; ++pass) {
        for (const AnimationEvent& e : s.events) {
            float t = e.time + static_cast<float>(pass) * s.length;
            if (t <= lo || t > hi) continue;
            gameObject().SendMessage(e.operation, e.argument);
            // After a state change, a disable or a controller swap, the remaining events belong to
            // a state no longer playing.
            if (entries_ != entries || !isActiveAndEnabled() || ctrl_ != keep) return;
        }
    }
}

void Animator::Sample() {
    const AnimatorState& s = ctrl_->states[static_cast<size_t>(state_)];
    // stateTime_ itself is not wrapped, so a loop wraps here while other states hold their last
    // frame.
    float t = s.loop ? std::fmod(stateTime_, s.length) : std::min(stateTime_, s.length);
    for (const AnimationTrack& track : s.tracks) {
        if (static_cast<size_t>(track.binding) >= bound_.size()) return;  // not bound while disabled
        BoundValue& v = bound_[static_cast<size_t>(track.binding)];
        GameObject* o = v.target.Get(engine());
        if (!o) continue;
        Transform& tr = o->transform();
        auto n = track.NumbersAt(t);
        switch (ctrl_->bindings[static_cast<size_t>(track.binding)].property) {
            case AnimProperty::Position: {
                Vector3 offset{n[0], n[1], n[2]};
                // Only the difference from the last offset is added, so movement by other code
                // survives. With x at 5 and offset 1 applied, a new offset of 3 moves x to 7, and
                // reverting gives 4.
                tr.localPosition += offset - v.appliedOffset;
                v.appliedOffset = offset;
                break;
            }
            case AnimProperty::Rotation:
                tr.localRotation += n[0] - v.appliedRotation;
                v.appliedRotation = n[0];
                break;
            case AnimProperty::Scale:
                // Unlike position and rotation, scale is set from the value stored by Bind, so
                // changes made elsewhere meanwhile are overwritten.
                tr.localScale = {v.baseScale.x * n[0], v.baseScale.y * n[1], v.baseScale.z};
                break;
            case AnimProperty::Alpha:
                v.color->a = n[0];
                break;
            case AnimProperty::Color:
                *v.color = {n[0], n[1], n[2], n[3]};
                break;
            case AnimProperty::Active:
                o->SetActive(track.StepAt(t).value[0] != 0.0f);
                break;
            case AnimProperty::Sprite:
                *v.sprite = track.StepAt(t).sprite;
                break;
        }
    }
}

// Position and rotation lose only the animated share, while scale, colour and sprite return to the
// values Bind stored. Active stays as last set. A target that no longer exists is skipped.
void Animator::Revert(size_t binding) {
    BoundValue& v = bound_[binding];
    v.animated = false;
    GameObject* o = v.target.Get(engine());
    if (!o) return;
    Transform& tr = o->transform();
    switch (ctrl_->bindings[binding].property) {
        case AnimProperty::Position:
            tr.localPosition -= v.appliedOffset;
            break;
        case AnimProperty::Rotation:
            tr.localRotation -= v.appliedRotation;
            break;
        case AnimProperty::Scale:
            tr.localScale = v.baseScale;
            break;
        case AnimProperty::Alpha:
            v.color->a = v.baseColor.a;
            break;
        case AnimProperty::Color:
            *v.color = v.baseColor;
            break;
        case AnimProperty::Active:
            break;
        case AnimProperty::Sprite:
            *v.sprite = v.baseSprite;
            break;
    }
    v.appliedOffset = {};
    v.appliedRotation = 0;
}

const AnimatorTransition* Animator::FindTransition() const {
    const AnimatorState& s = ctrl_->states[static_cast<size_t>(state_)];
    for (const AnimatorTransition& t : ctrl_->transitions) {
        // A negative from matches every current state. Without a trigger, such a transition into
        // the current state is skipped, as it could restart that state on every update; with one,
        // the used-up trigger prevents this.
        if (t.from >= 0 ? t.from != state_ : (t.to == state_ && t.trigger.empty())) continue;
        // The first match in the controller's order wins. For a loop, atEnd holds from the end of
        // the first pass onwards, because stateTime_ keeps growing.
        bool ok = (t.trigger.empty() || GetTrigger(t.trigger)) && (!t.atEnd || stateTime_ >= s.length - kEps);
        for (const auto& [name, value] : t.when) ok = ok && GetBool(name) == value;
        if (ok) return &t;
    }
    return nullptr;
}

}  // namespace sky
