#pragma once
// A small state machine of animation clips driven by bool and trigger parameters. The controller is
// editor data, assets/animations/<controller>.json:
//
//   { "parameters": { "levelAnim": "bool", "isDamage": "trigger" },
//     "entry": "Idle",
//     "states": {
//       "Idle":   {},
//       "Banner": { "length": 2.0, "loop": false,
//                   "tracks": [ { "property": "scale", "keys": [[0, [0, 0]], [0.3, [1, 1]]] },
//                               { "property": "alpha", "path": "Label", "keys": [[0, 0], [0.3, 1]] } ],
//                   "events": [ { "time": 2.0, "operation": "OnCompleteAnim" } ] } },
//     "transitions": [ { "from": "Idle", "to": "Banner", "when": { "levelAnim": true } },
//                      { "from": "*", "to": "Hit", "trigger": "isDamage" },
//                      { "from": "Hit", "to": "Idle", "atEnd": true } ] }
//
// Tracks ("property", optional child "path" relative to the animator's object, "keys" [[time, value]…]):
//   position  [x, y(, z)] offset added to the local position (the game may move the object meanwhile)
//   rotation  degrees added to the local rotation
//   scale     [x, y] or s: factor of the local scale the object had when the animator was enabled
//   alpha     0…1, colour alpha of the SpriteRenderer, Image, Text or RawImage on the target
//   color     "#rrggbb(aa)" or [r, g, b(, a)], the whole colour of that graphic
//   active    true/false, the target's active flag (needs a child path)
//   sprite    a sprite name for the SpriteRenderer or Image on the target (steps, no blending)
// Numbers blend linearly between keys; the first/last key holds outside them. A state's length defaults
// to its last key or event; a looping state repeats after it. Properties a state does not animate
// return to their values from the enabling (offsets to zero) when it is entered.
//
// Events call an operation by name on the animator's object (GameObject::SendMessage, with the
// optional "argument") when the state's time passes their time, once per pass of a looping state.
//
// Transitions are checked once per frame, in file order, before the clip advances; the first whose
// conditions all hold is taken: "from" a state or "*" (any state; without a trigger it never re-enters
// its own target), every "when" bool equal, the "trigger" set (it is consumed), "atEnd" the state has
// played its length. A trigger stays set until a transition consumes it or ResetTrigger.
//
// Time: the clip advances by the frame's game time; nothing happens while the time scale is 0. The
// state entered in a frame already advances by that frame's time, so an event at t fires t seconds of
// game time after the condition was set between frames.
//
// Lifecycle: on every enabling the machine starts at "entry" (pooled objects play from the start);
// on disabling, animated values return to their values from the enabling and the parameters reset
// (bools false, triggers cleared). Child paths, graphics and event receivers are checked when the
// animator is enabled; a missing one throws ContentError naming the controller file and the place.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

namespace sky {

class AnimatorController;
struct AnimatorTransition;

class Animator : public Component {
  public:
    std::string controller;  ///< animations/<controller>.json

    /// Uses the controller assets/animations/<name>.json (throws ContentError when bad); an enabled
    /// animator restarts at its entry state.
    void SetController(const std::string& name);

    void SetBool(const std::string& name, bool value) { bools_[name] = value; }
    bool GetBool(const std::string& name) const;
    void SetTrigger(const std::string& name) { triggers_[name] = true; }
    void ResetTrigger(const std::string& name) { triggers_[name] = false; }
    bool GetTrigger(const std::string& name) const;
    /// Jumps to the named state now, from its start; false when the controller has no such state.
    bool Play(const std::string& state);
    /// The current state's name; empty without a controller.
    const std::string& currentState() const;
    /// Seconds of game time since the current state was entered (beyond its length when it has ended).
    float stateTime() const { return stateTime_; }

    void Load(ContentReader& reader) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    struct BoundValue {
        ObjectHandle target;
        Vector3 baseScale{1, 1, 1};
        Color baseColor{};
        std::string baseSprite;
        Color* color = nullptr;         // the target graphic's colour (alpha and color tracks)
        std::string* sprite = nullptr;  // the target graphic's sprite (sprite tracks)
        Vector3 appliedOffset{};
        float appliedRotation = 0;
        bool animated = false;  // the current state has a track for it
    };
    void KeepParameters();
    void Bind();
    void Enter(int state);
    void Advance(float dt);
    void FireEvents(float from, float to);
    void Sample();
    void Revert(size_t binding);
    const AnimatorTransition* FindTransition() const;

    std::shared_ptr<const AnimatorController> ctrl_;
    std::vector<BoundValue> bound_;
    std::vector<bool> used_;  // Enter's scratch: which bound values the new state animates
    std::map<std::string, bool> bools_;
    std::map<std::string, bool> triggers_;
    int state_ = -1;
    float stateTime_ = 0;
    bool fresh_ = false;         // the state was just entered: events at its time 0 are due
    std::uint64_t entries_ = 0;  // counts state entries, so an event that changes state stops the rest
};

}  // namespace sky
