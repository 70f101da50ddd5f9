/*
 * Copies a component's fields from its JSON entry into variables the caller passes in, checking
 * type and range on the way. An absent field normally leaves the variable at its default, while a
 * bad one throws ContentError through Fail. Single numbers and list elements pass through Whole or
 * Float to the shared check in NumberProblem. References to other objects are not resolved here:
 * they are queued in the builder's pending_ list with a callback that stores the object later.
 */
#include "platform/ContentReader.h"

#include <cmath>

#include "platform/ContentError.h"
#include "platform/Engine.h"
#include "platform/ObjectBuilder.h"
#include "platform/Resources.h"

namespace sky {

ContentReader::ContentReader(ObjectBuilder& builder, const nlohmann::json& entry, std::string path,
                             std::string type)
    : builder_(builder), entry_(entry), path_(std::move(path)), type_(std::move(type)) {}

Engine& ContentReader::engine() const {
    return builder_.engine();
}

void ContentReader::Fail(std::string_view field, const std::string& what) const {
    // For example, file "a.json", path "Root/Ship", type "Gun" and field "rate" give "a.json:
    // Root/Ship (Gun): field 'rate': must be a number".
    throw ContentError(builder_.file(), path_ + " (" + type_ + ")", std::string(field), what);
}

void ContentReader::Require(std::string_view field) const {
    // The Read functions accept a missing field silently, so a mandatory one needs this call as
    // well.
    if (!Has(field)) Fail(field, "is required");
}

// Returns the complaint as text, empty when the value is fine, and leaves throwing to Number. The
// type is tested first because get<double> on a non-number would throw the JSON library's own
// exception, without file or field.
std::string ContentReader::NumberProblem(const nlohmann::json& v, Bounds bounds, double magnitude) {
    if (!v.is_number()) return "must be a number";
    double d = v.get<double>();
    // The magnitude is the limit of the target type and applies even when no bounds are given, so
    // the later cast to float or int stays in range.
    if (!std::isfinite(d) || std::fabs(d) > magnitude) return "is out of range";
    // Dumping through JSON keeps the number short: 0.01 prints as "0.01", where std::to_string
    // would print "0.010000".
    if (bounds.min && d < *bounds.min) return "must be at least " + nlohmann::json(*bounds.min).dump();
    if (bounds.max && d > *bounds.max) return "must be at most " + nlohmann::json(*bounds.max).dump();
    return "";
}

double ContentReader::Number(std::string_view field, const nlohmann::json& v, Bounds bounds,
                             double magnitude) const {
    if (std::string problem = NumberProblem(v, bounds, magnitude); !problem.empty()) Fail(field, problem);
    return v.get<double>();
}

float ContentReader::Float(std::string_view field, const nlohmann::json& v, Bounds bounds) const {
    return static_cast<float>(Number(field, v, bounds, kFloatMagnitude));
}

int ContentReader::Whole(std::string_view field, const nlohmann::json& v, Bounds bounds) const {
    // The test is on how the number is written, so 3.0 is refused although its value is whole.
    if (!v.is_number_integer()) Fail(field, "must be a whole number");
    return static_cast<int>(Number(field, v, bounds, kIntMagnitude));
}

void ContentReader::Read(std::string_view field, bool& out) {
    if (!Has(field)) return;
    const auto& v = entry_.at(std::string(field));
    if (!v.is_boolean()) Fail(field, "must be true or false");
    out = v.get<bool>();
}

void ContentReader::Read(std::string_view field, int& out, Bounds bounds) {
    if (!Has(field)) return;
    const auto& v = entry_.at(std::string(field));
    out = Whole(field, v, bounds);
}

void ContentReader::Read(std::string_view field, float& out, Bounds bounds) {
    if (!Has(field)) return;
    out = Float(field, entry_.at(std::string(field)), bounds);
}

void ContentReader::Read(std::string_view field, std::string& out) {
    if (!Has(field)) return;
    const auto& v = entry_.at(std::string(field));
    if (!v.is_string()) Fail(field, "must be a text");
    out = v.get<std::string>();
}

void ContentReader::Read(std::string_view field, Vector2& out) {
    if (!Has(field)) return;
    const auto& v = entry_.at(std::string(field));
    if (!v.is_array() || v.size() != 2) Fail(field, "must be [x, y]");
    // Both numbers are checked before the assignment, so a failure leaves out unchanged.
    out = {Float(field, v[0], {}), Float(field, v[1], {})};
}

void ContentReader::Read(std::string_view field, Vector3& out) {
    if (!Has(field)) return;
    const auto& v = entry_.at(std::string(field));
    if (!v.is_array() || v.size() < 2 || v.size() > 3) Fail(field, "must be [x, y] or [x, y, z]");
    // Two numbers are enough; z is then 0, not the previous z of out.
    out = {Float(field, v[0], {}), Float(field, v[1], {}), v.size() == 3 ? Float(field, v[2], {}) : 0.0f};
}

void ContentReader::Read(std::string_view field, Color& out) {
    if (!Has(field)) return;
    const auto& v = entry_.at(std::string(field));
    if (v.is_string()) {
        std::string hex = v.get<std::string>();
        // The digits are checked here because stoi stops at the first bad character and would read
        // "1g" as 1.
        bool ok = (hex.size() == 7 || hex.size() == 9) && hex[0] == '#' &&
                  hex.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!ok) Fail(field, "must be \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]");
        auto byte = [&](size_t i) {
            return static_cast<float>(std::stoi(hex.substr(i, 2), nullptr, 16)) / 255.0f;
        };
        // Each call takes two digits from the given position: "#ff8000" gives 1, about 0.5 and 0,
        // with alpha 1 because the last pair is absent.
        out = {byte(1), byte(3), byte(5), hex.size() == 9 ? byte(7) : 1.0f};
        return;
    }
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) Fail(field, "must be \"#rrggbb\" or [r, g, b, a]");
    // Array channels are fractions, so [255, 0, 0] is refused.
    Bounds unit{0.0, 1.0};
    out = {Float(field, v[0], unit), Float(field, v[1], unit), Float(field, v[2], unit),
           v.size() == 4 ? Float(field, v[3], unit) : 1.0f};
}

void ContentReader::Read(std::string_view field, std::vector<int>& out, Bounds bounds) {
    if (!Has(field)) return;
    const auto& v = entry_.at(std::string(field));
    if (!v.is_array()) Fail(field, "must be a list of whole numbers");
    // The list replaces the defaults instead of adding to them, and an empty list in content
    // empties out. Clearing waits until the value is known to be a list.
    out.clear();
    for (const auto& e : v) {
        // Whole would refuse this too, but its message would not say that a list is expected.
        if (!e.is_number_integer()) Fail(field, "must be a list of whole numbers");
        out.push_back(Whole(field, e, bounds));
    }
}

void ContentReader::Read(std::string_view field, std::vector<float>& out, Bounds bounds) {
    if (!Has(field)) return;
    const auto& v = entry_.at(std::string(field));
    if (!v.is_array()) Fail(field, "must be a list of numbers");
    out.clear();
    for (const auto& e : v) out.push_back(Float(field, e, bounds));
}

void ContentReader::Read(std::string_view field, std::vector<std::string>& out) {
    if (!Has(field)) return;
    const auto& v = entry_.at(std::string(field));
    if (!v.is_array()) Fail(field, "must be a list of texts");
    out.clear();
    for (const auto& e : v) {
        if (!e.is_string()) Fail(field, "must be a list of texts");
        out.push_back(e.get<std::string>());
    }
}

void ContentReader::Read(std::string_view field, std::vector<Vector3>& out) {
    if (!Has(field)) return;
    const auto& v = entry_.at(std::string(field));
    if (!v.is_array()) Fail(field, "must be a list of [x, y, z] points");
    out.clear();
    for (const auto& e : v) {
        if (!e.is_array() || e.size() < 2 || e.size() > 3) Fail(field, "must be a list of [x, y, z] points");
        out.push_back(
            {Float(field, e[0], {}), Float(field, e[1], {}), e.size() == 3 ? Float(field, e[2], {}) : 0.0f});
    }
}

void ContentReader::CheckAssetName(std::string_view field, const std::string& name) const {
    // The name becomes part of a file path, so it is checked before a path is built from it. The
    // message quotes at most 80 characters of it.
    if (std::string problem = Resources::PathProblem(name); !problem.empty())
        Fail(field, "'" + name.substr(0, 80) + "' cannot name a file: it " + problem);
}

const Template& ContentReader::TemplateNamed(std::string_view field, const std::string& name) const {
    CheckAssetName(field, name);
    // Checking for the file first lets the error name the field and the template that content
    // asked for.
    if (!engine().resources().Exists("templates/" + name + ".json"))
        Fail(field, "no template named '" + name + "'");
    return engine().resources().GetTemplate(name);
}

void ContentReader::ReadTemplate(std::string_view field, const Template*& out) {
    // An explicit null means no template and keeps the current value; without this test the text
    // Read would reject it.
    if (!Has(field) || entry_.at(std::string(field)).is_null()) return;
    std::string name;
    Read(field, name);
    out = &TemplateNamed(field, name);
}

void ContentReader::ReadTemplates(std::string_view field, std::vector<const Template*>& out) {
    std::vector<std::string> names;
    Read(field, names);
    // Read leaves names empty when the field is absent, so this return is what keeps the defaults
    // in out from being cleared.
    if (!Has(field)) return;
    out.clear();
    for (const auto& name : names) out.push_back(&TemplateNamed(field, name));
}

void ContentReader::ReadSprite(std::string_view field, std::string& out) {
    if (!Has(field)) return;
    std::string name;
    Read(field, name);
    CheckAssetName(field, name);
    if (!engine().resources().Exists("sprites/" + name + ".svg"))
        Fail(field, "no sprite assets/sprites/" + name + ".svg");
    // Only the name is stored, and only after the sprite file was found.
    out = name;
}

void ContentReader::ReadRef(std::string_view field, GameObject*& out) {
    // The callback holds out by reference, so the variable must stay in place until the builder
    // has worked through its pending references.
    DeferRef(field, [&out](GameObject* o) -> std::string {
        out = o;
        return "";
    });
}

void ContentReader::ReadRefs(std::string_view field, std::vector<GameObject*>& out) {
    std::vector<std::string> paths;
    Read(field, paths);
    // The list gets its final size now, filled with null, so each callback can write its own slot
    // and the order of content is kept whatever order they run in. An absent field leaves the list
    // empty. The list must not be moved or shortened before the callbacks have run.
    out.assign(paths.size(), nullptr);
    for (size_t i = 0; i < paths.size(); ++i) {
        DeferPath(field, paths[i], [&out, i](GameObject* o) -> std::string {
            out[i] = o;
            return "";
        });
    }
}

void ContentReader::DeferRef(std::string_view field, Assign assign) {
    // Null in content is a valid way to say "no object", so nothing is queued and the variable
    // keeps its value.
    if (!Has(field) || entry_.at(std::string(field)).is_null()) return;
    std::string target;
    Read(field, target);
    DeferPath(field, std::move(target), std::move(assign));
}

void ContentReader::DeferPath(std::string_view field, std::string target, Assign assign) {
    // The target may not be built yet, so only its path is recorded. The field's path and type go
    // along, so a reference that cannot be resolved later can still be traced to its place in
    // content.
    builder_.pending_.push_back(
        {path_ + " (" + type_ + ")", std::string(field), std::move(target), std::move(assign)});
}

}  // namespace sky
