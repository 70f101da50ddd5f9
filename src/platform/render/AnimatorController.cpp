/*
 * Turns an animation controller's JSON into checked tables that refer to each other by index, and
 * evaluates the keys of its tracks. Load creates an empty controller and a Parser bound to it
 * fills it in one pass; the first problem throws ContentError, so a caller gets a complete
 * controller or none. State names are registered before anything that refers to them, and
 * parameters before the transitions that test them. StepAt and NumbersAt do no checks of their
 * own: they rely on the non-empty, time-ordered key lists that parsing guarantees.
 */
#include "platform/render/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/ContentError.h"
#include "platform/Engine.h"
#include "platform/Math.h"
#include "platform/Resources.h"

namespace sky {
namespace {
using nlohmann::json;

// ParseTrack rejects a name missing here and spells out the same list in its message, so a new
// property needs an entry here, in that message and in the switch of ParseKey.
const std::map<std::string, AnimProperty, std::less<>> kProperties = {
    {"position", AnimProperty::Position}, {"rotation", AnimProperty::Rotation},
    {"scale", AnimProperty::Scale},       {"alpha", AnimProperty::Alpha},
    {"color", AnimProperty::Color},       {"active", AnimProperty::Active},
    {"sprite", AnimProperty::Sprite}};

// Reads one controller file; every failure names the file, the path in it and the field.
class Parser {
  public:
    // The controller must already have its file name, since Fail puts it into each message.
    Parser(Engine& engine, AnimatorController& out) : engine_(engine), c_(out) {}

    // Being noreturn, a failed check ends the parse, so the code after it may rely on the
    // condition, as ParseTrack does when it dereferences the property iterator.
    [[noreturn]] void Fail(const std::string& path, const std::string& field, const std::string& what) const {
        throw ContentError(c_.file, path, field, what);
    }

    void Parse(const json& doc) {
        if (!doc.is_object()) Fail("", "", "a controller must be a JSON object");
        Keys(doc, "", {"parameters", "entry", "states", "transitions"});
        ParseParameters(doc);
        if (!doc.contains("states") || !doc["states"].is_object() || doc["states"].empty())
            Fail("", "states", "must be an object of one or more states");
        // All names are added before any state is parsed, so the vector no longer grows while
        // ParseState holds a reference into it. Both loops iterate the same JSON object, whose
        // keys nlohmann::json keeps sorted: "Idle" written before "Banner" still gives Banner
        // index 0 and Idle index 1.
        for (const auto& [name, state] : doc["states"].items()) c_.states.push_back({name});
        size_t i = 0;
        for (const auto& [name, state] : doc["states"].items()) ParseState(state, c_.states[i++]);
        if (!doc.contains("entry") || !doc["entry"].is_string())
            Fail("", "entry", "must name the first state");
        c_.entry = State(doc["entry"], "", "entry");
        if (doc.contains("transitions")) ParseTransitions(doc["transitions"]);
    }

  private:
    // Rejects unknown keys, so a misspelt optional key such as "lop" fails instead of silently
    // leaving the default.
    void Keys(const json& obj, const std::string& path, std::initializer_list<const char*> known) const {
        for (const auto& item : obj.items()) {
            const std::string& key = item.key();  // clang 14 cannot capture a structured binding
            if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; }))
                Fail(path, key, "is not a known key here");
        }
    }

    // Both bounds are inclusive. The finite test runs after narrowing to float and is needed even
    // with the default bounds, because infinity is neither below -INFINITY nor above INFINITY.
    float Number(const json& v, const std::string& path, const std::string& field, float min = -INFINITY,
                 float max = INFINITY) const {
        if (!v.is_number()) Fail(path, field, "must be a number");
        float f = v.get<float>();
        if (!std::isfinite(f) || f < min || f > max) Fail(path, field, "is out of range");
        return f;
    }

    // A value that is not a string is treated like an unknown name, so both end in the same
    // message, which quotes the JSON value. Works only once Parse has registered the state names.
    int State(const json& v, const std::string& path, const std::string& field) const {
        int i = v.is_string() ? c_.StateIndex(v.get<std::string>()) : -1;
        if (i < 0) Fail(path, field, "names no state of this controller: " + v.dump());
        return i;
    }

    void ParseParameters(const json& doc) {
        if (!doc.contains("parameters")) return;
        if (!doc["parameters"].is_object())
            Fail("", "parameters", "must be an object of name: \"bool\" | \"trigger\"");
        for (const auto& [name, kind] : doc["parameters"].items()) {
            // A value that is not a string compares unequal to both words and so reaches the
            // failure too.
            if (kind == "bool")
                c_.parameters[name] = AnimatorController::Param::Bool;
            else if (kind == "trigger")
                c_.parameters[name] = AnimatorController::Param::Trigger;
            else
                Fail("parameters", name, "must be \"bool\" or \"trigger\"");
        }
    }

    // Here `end` collects the latest key or event time, which is both the default length and its
    // lower limit. With a last key at 0.3 and an event at 2.0 it becomes 2.0: leaving out "length"
    // gives 2.0, while 1.5 is rejected. A state without tracks and events gets length 0, which is
    // valid unless it loops.
    void ParseState(const json& s, AnimatorState& state) {
        const std::string path = "states/" + state.name;
        if (!s.is_object()) Fail(path, "", "a state must be a JSON object");
        Keys(s, path, {"length", "loop", "tracks", "events"});
        if (s.contains("loop")) {
            if (!s["loop"].is_boolean()) Fail(path, "loop", "must be true or false");
            state.loop = s["loop"].get<bool>();
        }
        float end = 0;
        if (s.contains("tracks")) {
            if (!s["tracks"].is_array()) Fail(path, "tracks", "must be a list");
            for (size_t i = 0; i < s["tracks"].size(); ++i) {
                // ParseTrack runs before the push, so state.tracks holds just the earlier tracks
                // and the new one is not compared with itself.
                state.tracks.push_back(
                    ParseTrack(s["tracks"][i], path + "/tracks[" + std::to_string(i) + "]", state));
                end = std::max(end, state.tracks.back().keys.back().time);
            }
        }
        if (s.contains("events")) ParseEvents(s["events"], path, state, end);
        state.length = s.contains("length") ? Number(s["length"], path, "length", 0) : end;
        if (state.length < end) Fail(path, "length", "is shorter than its last key or event");
        // A loop of length 0 would have no period to repeat after.
        if (state.loop && state.length <= 0)
            Fail(path, "length", "must be greater than 0 for a looping state");
    }

    // Raises `end` to the latest event time, so it must run before ParseState settles the length.
    void ParseEvents(const json& list, const std::string& path, AnimatorState& state, float& end) {
        if (!list.is_array()) Fail(path, "events", "must be a list");
        for (size_t i = 0; i < list.size(); ++i) {
            const json& e = list[i];
            std::string where = path + "/events[" + std::to_string(i) + "]";
            if (!e.is_object()) Fail(where, "", "an event must be a JSON object");
            Keys(e, where, {"time", "operation", "argument"});
            AnimationEvent ev;
            if (!e.contains("time")) Fail(where, "time", "is required");
            if (!e.contains("operation") || !e["operation"].is_string() ||
                e["operation"].get<std::string>().empty())
                Fail(where, "operation", "must name an operation");
            ev.time = Number(e["time"], where, "time", 0);
            ev.operation = e["operation"].get<std::string>();
            if (e.contains("argument")) ev.argument = Number(e["argument"], where, "argument");
            // Recorded before the sort below, so messages keep pointing to the event's position in
            // the file.
            ev.where = where;
            end = std::max(end, ev.time);
            state.events.push_back(ev);
        }
        // The sort is stable so that events at the same time keep their file order: times 1.0 (A),
        // 0.5 (B), 1.0 (C) become B, A, C.
        std::stable_sort(state.events.begin(), state.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }

    AnimationTrack ParseTrack(const json& t, const std::string& where, const AnimatorState& state) {
        if (!t.is_object()) Fail(where, "", "a track must be a JSON object");
        Keys(t, where, {"property", "path", "keys"});
        auto prop = t.contains("property") && t["property"].is_string()
                        ? kProperties.find(t["property"].get<std::string>())
                        : kProperties.end();
        if (prop == kProperties.end())
            Fail(where, "property", "must be one of position, rotation, scale, alpha, color, active, sprite");
        std::string path;
        if (t.contains("path")) {
            if (!t["path"].is_string()) Fail(where, "path", "must be a child path");
            path = t["path"].get<std::string>();
        }
        if (prop->second == AnimProperty::Active && path.empty())
            Fail(where, "path", "an active track needs a child path");
        // Two tracks on one target and property would compete for the same value within a state.
        // Different states may animate the same one; they then share its binding.
        for (const AnimationTrack& other : state.tracks) {
            const AnimBinding& b = c_.bindings[static_cast<size_t>(other.binding)];
            if (b.path == path && b.property == prop->second)
                Fail(where, "property", "is animated twice in this state");
        }
        AnimationTrack track;
        track.binding = Binding(path, prop->second, where);
        if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty())
            Fail(where, "keys", "must be a list of one or more [time, value] keys");
        for (size_t i = 0; i < t["keys"].size(); ++i) {
            track.keys.push_back(ParseKey(t["keys"][i], where, prop->second));
            // Equal times are allowed on purpose: two keys at the same time make the value jump
            // there.
            if (i > 0 && track.keys[i].time < track.keys[i - 1].time)
                Fail(where, "keys", "times must not decrease");
        }
        return track;
    }

    // Returns the index of the existing binding for this path and property or appends a new one.
    // Tracks of different states on the same target therefore share one index, and `where` stays
    // the place of the first. Entries are only appended, so indices already stored in tracks
    // remain valid.
    int Binding(const std::string& path, AnimProperty property, const std::string& where) {
        for (size_t i = 0; i < c_.bindings.size(); ++i) {
            if (c_.bindings[i].path == path && c_.bindings[i].property == property)
                return static_cast<int>(i);
        }
        c_.bindings.push_back({path, property, where});
        return static_cast<int>(c_.bindings.size() - 1);
    }

    // Packs the value into the key's four numbers, or into `sprite` for sprite keys. Slots the
    // property doesn't use stay 0, so a position given as [x, y] has a z offset of 0.
    AnimationKey ParseKey(const json& k, const std::string& where, AnimProperty property) const {
        if (!k.is_array() || k.size() != 2) Fail(where, "keys", "each key must be [time, value]");
        AnimationKey key;
        key.time = Number(k[0], where, "keys", 0);
        const json& v = k[1];
        switch (property) {
            case AnimProperty::Position:
                Vector(v, where, key, 2, 3);
                break;
            case AnimProperty::Scale:
                // A single number scales both axes alike: 1.5 is stored as {1.5, 1.5, 0, 0}.
                if (v.is_number())
                    key.value[0] = key.value[1] = Number(v, where, "keys");
                else
                    Vector(v, where, key, 2, 2);
                break;
            case AnimProperty::Rotation:
                key.value[0] = Number(v, where, "keys");
                break;
            case AnimProperty::Alpha:
                key.value[0] = Number(v, where, "keys", 0, 1);
                break;
            case AnimProperty::Color:
                ColorKey(v, where, key);
                break;
            case AnimProperty::Active:
                if (!v.is_boolean()) Fail(where, "keys", "active values must be true or false");
                key.value[0] = v.get<bool>() ? 1.0f : 0.0f;
                break;
            case AnimProperty::Sprite:
                if (!v.is_string()) Fail(where, "keys", "sprite values must be sprite names");
                key.sprite = v.get<std::string>();
                // Checked at load, so a missing sprite is reported with its track rather than when
                // the key is reached during play.
                if (!engine_.resources().Exists("sprites/" + key.sprite + ".svg"))
                    Fail(where, "keys", "no sprite assets/sprites/" + key.sprite + ".svg");
                break;
        }
        return key;
    }

    // `max` must not exceed the four slots of key.value, because the loop writes one slot per
    // element.
    void Vector(const json& v, const std::string& where, AnimationKey& key, size_t min, size_t max) const {
        if (!v.is_array() || v.size() < min || v.size() > max)
            Fail(where, "keys", "values must be [x, y] or [x, y, z]");
        for (size_t i = 0; i < v.size(); ++i) key.value[i] = Number(v[i], where, "keys");
    }

    void ColorKey(const json& v, const std::string& where, AnimationKey& key) const {
        if (v.is_string()) {
            std::string hex = v.get<std::string>();
            // This check must come before the conversion below, as std::stoi throws its own
            // exception on text without hex digits and would lose the place in the file.
            bool ok = (hex.size() == 7 || hex.size() == 9) && hex[0] == '#' &&
                      hex.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
            if (!ok) Fail(where, "keys", "colours must be \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]");
            // Alpha starts at 1, so a colour without an alpha part is opaque.
            key.value = {1, 1, 1, 1};
            // Each pass reads two digits after the '#'. "#ff8000" gives 255/255 = 1, 128/255 ≈
            // 0.502 and 0; the next pair would start at 7, the string's size, so the loop stops
            // and alpha keeps its 1.
            for (size_t i = 0; 1 + 2 * i < hex.size(); ++i)
                key.value[i] = static_cast<float>(std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16)) / 255.0f;
            return;
        }
        if (!v.is_array() || v.size() < 3 || v.size() > 4)
            Fail(where, "keys", "colours must be \"#rrggbb\" or [r, g, b, a]");
        key.value = {1, 1, 1, 1};
        // List components run from 0 to 1, not 0 to 255.
        for (size_t i = 0; i < v.size(); ++i) key.value[i] = Number(v[i], where, "keys", 0, 1);
    }

    // Transitions are stored in file order, which decides priority when several could be taken.
    void ParseTransitions(const json& list) {
        if (!list.is_array()) Fail("", "transitions", "must be a list");
        for (size_t i = 0; i < list.size(); ++i) {
            const json& t = list[i];
            std::string where = "transitions[" + std::to_string(i) + "]";
            if (!t.is_object()) Fail(where, "", "a transition must be a JSON object");
            Keys(t, where, {"from", "to", "when", "trigger", "atEnd"});
            AnimatorTransition tr;
            if (!t.contains("from")) Fail(where, "from", "is required (a state or \"*\")");
            // The "*" is tested first because State would look it up as a state name; -1 can't
            // clash with a real index.
            tr.from = t["from"] == "*" ? -1 : State(t["from"], where, "from");
            if (!t.contains("to")) Fail(where, "to", "is required");
            tr.to = State(t["to"], where, "to");
            ParseConditions(t, where, tr);
            c_.transitions.push_back(tr);
        }
    }

    void ParseConditions(const json& t, const std::string& where, AnimatorTransition& tr) const {
        if (t.contains("when")) {
            if (!t["when"].is_object())
                Fail(where, "when", "must be an object of bool parameter: true | false");
            for (const auto& [name, value] : t["when"].items()) {
                // The kind is checked as well as the name, so a trigger under "when" is refused,
                // as is a bool under "trigger".
                if (!IsParam(name, AnimatorController::Param::Bool))
                    Fail(where, "when", "'" + name + "' is no bool parameter");
                if (!value.is_boolean()) Fail(where, "when", "'" + name + "' must be true or false");
                tr.when.emplace_back(name, value.get<bool>());
            }
        }
        if (t.contains("trigger")) {
            if (!t["trigger"].is_string() ||
                !IsParam(t["trigger"].get<std::string>(), AnimatorController::Param::Trigger))
                Fail(where, "trigger", "must name a trigger parameter");
            tr.trigger = t["trigger"].get<std::string>();
        }
        if (t.contains("atEnd")) {
            if (!t["atEnd"].is_boolean()) Fail(where, "atEnd", "must be true or false");
            tr.atEnd = t["atEnd"].get<bool>();
        }
        // An empty "when" and "atEnd": false count as no condition. Such a transition would hold
        // at every check and leave its state at once.
        if (tr.when.empty() && tr.trigger.empty() && !tr.atEnd)
            Fail(where, "", "a transition needs a condition: \"when\", \"trigger\" or \"atEnd\"");
    }

    // Uses find because operator[] would add the unknown name to the controller being checked.
    bool IsParam(const std::string& name, AnimatorController::Param kind) const {
        auto it = c_.parameters.find(name);
        return it != c_.parameters.end() && it->second == kind;
    }

    Engine& engine_;
    AnimatorController& c_;
};
}  // namespace

// Each call parses again and returns a separate controller. For "Enemy" the resource path is
// "animations/Enemy.json" and messages say "assets/animations/Enemy.json".
std::shared_ptr<const AnimatorController> AnimatorController::Load(Engine& engine, const std::string& name) {
    std::string relative = "animations/" + name + ".json";
    auto c = std::make_shared<AnimatorController>();
    c->file = "assets/" + relative;
    Parser(engine, *c).Parse(engine.resources().Json(relative));
    return c;
}

// Parsing calls this too, while later parts of the controller are still empty; it needs only the
// state names.
int AnimatorController::StateIndex(const std::string& name) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// upper_bound finds the first key later than `t`, so the one before it is the last at or before
// `t`; of several keys at exactly `t`, the last wins. A time before the first key gives the first.
// The reference points into `keys` and lives only as long as the track.
const AnimationKey& AnimationTrack::StepAt(float t) const {
    auto after = std::upper_bound(keys.begin(), keys.end(), t,
                                  [](float v, const AnimationKey& k) { return v < k.time; });
    return after == keys.begin() ? keys.front() : *(after - 1);
}

std::array<float, 4> AnimationTrack::NumbersAt(float t) const {
    auto after = std::upper_bound(keys.begin(), keys.end(), t,
                                  [](float v, const AnimationKey& k) { return v < k.time; });
    if (after == keys.begin()) return keys.front().value;
    if (after == keys.end()) return keys.back().value;
    const AnimationKey& a = *(after - 1);
    const AnimationKey& b = *after;
    // With sorted keys a.time <= t < b.time holds here, so f lies in [0, 1) and the divisor is
    // positive.
    float f = b.time > a.time ? (t - a.time) / (b.time - a.time) : 1.0f;
    std::array<float, 4> out{};
    for (size_t i = 0; i < out.size(); ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * f;
    return out;
}

}  // namespace sky
