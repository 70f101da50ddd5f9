#pragma once
// A parsed, checked animator controller (assets/animations/<name>.json): parameters, states with their
// clip, and transitions. Shared read-only by the Animators that use it; the file format is described
// in Animator.h.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sky {

class Engine;

enum class AnimProperty { Position, Rotation, Scale, Alpha, Color, Active, Sprite };

struct AnimationKey {
    float time = 0;  ///< seconds from the start of the state
    std::array<float, 4>
        value{};         ///< numbers of the value (position xyz, rotation, scale xy, alpha, rgba, active 0/1)
    std::string sprite;  ///< Sprite keys only
};

struct AnimationTrack {
    int binding = 0;                 ///< index into AnimatorController::bindings
    std::vector<AnimationKey> keys;  ///< sorted by time, at least one

    /// The value at `t` seconds: linear between keys for numbers, the last key at or before `t` for
    /// the active flag and sprites; the first/last key's value outside the keys' span.
    const AnimationKey& StepAt(float t) const;
    std::array<float, 4> NumbersAt(float t) const;
};

struct AnimationEvent {
    float time = 0;  ///< seconds from the start of the state
    std::string operation;
    float argument = 0;
    std::string where;  ///< its place in the file, for messages
};

struct AnimatorState {
    std::string name;
    float length = 0;  ///< seconds; a looping state repeats after it
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  ///< sorted by time
};

struct AnimatorTransition {
    int from = -1;  ///< state index; -1: from any state
    int to = 0;
    std::vector<std::pair<std::string, bool>> when;  ///< bool parameters that must have these values
    std::string trigger;                             ///< a trigger that must be set (consumed); empty: none
    bool atEnd = false;                              ///< the state must have played its length once
};

/// What a track animates: a property of the animator's object or of a descendant (path relative to it).
struct AnimBinding {
    std::string path;  ///< "" the animator's own object, else a child path "Child/Grandchild"
    AnimProperty property = AnimProperty::Position;
    std::string where;  ///< the first place in the file that uses it, for messages
};

class AnimatorController {
  public:
    enum class Param { Bool, Trigger };

    /// Reads and checks assets/animations/<name>.json. Throws ContentError naming the file, the path in
    /// it and the field.
    static std::shared_ptr<const AnimatorController> Load(Engine& engine, const std::string& name);

    std::string file;  ///< "assets/animations/<name>.json", for messages
    std::map<std::string, Param> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<AnimBinding> bindings;
    int entry = 0;

    int StateIndex(const std::string& name) const;  ///< -1 when absent
};

}  // namespace sky
