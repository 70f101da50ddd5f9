/*
 * Turns JSON nodes into detached GameObject trees and attaches instances of templates to the
 * engine. Build works depth first: it creates the object or takes a template's tree, applies the
 * node's own keys, then adds components and children. A template goes through Detached, which runs
 * a separate builder on the template's file and hands down the chain of template names, so that
 * endless nesting is caught. References wait in pending_ until Finish, which must run once the
 * tree is complete because a reference may name an object built later.
 */
#include "platform/ObjectBuilder.h"

#include <algorithm>
#include <set>

#include "platform/ComponentRegistry.h"
#include "platform/ContentError.h"
#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/Resources.h"

namespace sky {
namespace {
// Build refuses a key that is not listed here, so a new node key must be added to this set as well
// as handled below.
const std::set<std::string> kNodeKeys = {"name",     "tag",   "layer",      "active",   "position",
                                         "rotation", "scale", "components", "children", "template"};

float ReadFloat(const nlohmann::json& v, const std::string& file, const std::string& path,
                const char* field) {
    // Checked before get, which would throw the JSON library's own exception, without file, path
    // or field, on a value of the wrong type.
    if (std::string problem = ContentReader::NumberProblem(v, {}); !problem.empty())
        throw ContentError(file, path, field, problem);
    return v.get<float>();
}

Vector3 ReadVec(const nlohmann::json& v, const std::string& file, const std::string& path,
                const char* field) {
    if (!v.is_array() || v.size() < 2 || v.size() > 3)
        throw ContentError(file, path, field, "must be [x, y] or [x, y, z]");
    return {ReadFloat(v[0], file, path, field), ReadFloat(v[1], file, path, field),
            v.size() == 3 ? ReadFloat(v[2], file, path, field) : 0.0f};
}
}  // namespace

std::string ObjectBuilder::NodeName(const nlohmann::json& node, const std::string& fallback) {
    // Accepts malformed nodes because Build needs a path for its messages before the child itself
    // has been checked.
    if (node.is_object() && node.contains("name") && node["name"].is_string())
        return node["name"].get<std::string>();
    return fallback;
}

ObjectBuilder::ObjectBuilder(Engine& engine, std::string file) : engine_(engine), file_(std::move(file)) {}

std::unique_ptr<GameObject> ObjectBuilder::Build(const nlohmann::json& node, const std::string& path) {
    if (!node.is_object()) throw ContentError(file_, path, "", "an object must be a JSON object");
    // Runs before anything is built, so a misspelt key is reported instead of silently having no
    // effect.
    for (const auto& [key, value] : node.items()) {
        if (!kNodeKeys.count(key)) throw ContentError(file_, path, key, "is not a known object key");
    }
    std::unique_ptr<GameObject> object;
    if (node.contains("template")) {
        if (!node["template"].is_string())
            throw ContentError(file_, path, "template", "must be a template name");
        object = BuildTemplate(node["template"].get<std::string>(), path);
    } else {
        object = std::make_unique<GameObject>(engine_, NodeName(node, "GameObject"));
    }
    // Comes after the template's tree is built, so the node's keys override the template root's.
    // Components and children are added to those the template brought, and do not replace them.
    ApplyNodeKeys(*object, node, path);
    if (node.contains("components")) AddComponents(*object, node["components"], path);
    if (node.contains("children")) {
        if (!node["children"].is_array())
            throw ContentError(file_, path, "children", "must be a list of objects");
        const auto& children = node["children"];
        for (size_t i = 0; i < children.size(); ++i) {
            // An unnamed third child of "Ship" gets the path "Ship/children[2]".
            std::string childPath = path + "/" + NodeName(children[i], "children[" + std::to_string(i) + "]");
            object->AdoptChild(Build(children[i], childPath));
        }
    }
    return object;
}

std::unique_ptr<GameObject> ObjectBuilder::BuildTemplate(const std::string& name, const std::string& path) {
    // The name becomes part of a file path, so it is checked before Exists uses it. The message
    // quotes at most 80 characters of it.
    if (std::string problem = Resources::PathProblem(name); !problem.empty())
        throw ContentError(file_, path, "template",
                           "'" + name.substr(0, 80) + "' cannot name a file: it " + problem);
    if (!engine_.resources().Exists("templates/" + name + ".json"))
        throw ContentError(file_, path, "template", "no template named '" + name + "'");
    // A template that instantiates itself, directly or through others, would never end.
    std::vector<std::string> chain = templateChain_;
    chain.push_back(name);
    // Searches the chain without the new name, since `chain` already ends with it. If A uses B and
    // B uses A again, templateChain_ is A, B and the route reads "A > B > A".
    if (std::find(templateChain_.begin(), templateChain_.end(), name) != templateChain_.end()) {
        std::string route;
        for (const auto& t : chain) route += (route.empty() ? "" : " > ") + t;
        throw ContentError(file_, path, "template", "'" + name + "' instantiates itself (" + route + ")");
    }
    // The chain counts the template about to be built, so 16 nested templates pass and the 17th is
    // refused.
    if (static_cast<int>(chain.size()) > kMaxTemplateNesting)
        throw ContentError(file_, path, "template",
                           "templates nest deeper than " + std::to_string(kMaxTemplateNesting) + " levels");
    // The template's references are resolved before this returns, so a new name or extra children
    // on the instance cannot change what they point to.
    return Detached(engine_, engine_.resources().GetTemplate(name), chain);
}

void ObjectBuilder::ApplyNodeKeys(GameObject& object, const nlohmann::json& node, const std::string& path) {
    // Call it only for a key known to be present: operator[] on a const JSON object must not be
    // given a missing key.
    auto text = [&](const char* key) {
        if (!node[key].is_string()) throw ContentError(file_, path, key, "must be a text");
        return node[key].get<std::string>();
    };
    if (node.contains("name")) object.name = text("name");
    if (node.contains("tag")) object.SetTag(Tag(text("tag")));
    if (node.contains("layer")) {
        const auto& l = node["layer"];
        // A value that is neither an integer nor a text, such as 8.0, becomes -1 and fails the
        // range check below.
        long long n = l.is_number_integer() ? l.get<long long>()
                      : l.is_string()       ? engine_.resources().LayerNumber(l.get<std::string>())
                                            : -1;
        if (n < 0 || n > 31)
            throw ContentError(file_, path, "layer", "must be a layer name or a number 0-31");
        object.layer = static_cast<int>(n);
    }
    if (node.contains("active")) {
        if (!node["active"].is_boolean()) throw ContentError(file_, path, "active", "must be true or false");
        object.activeSelf_ = node["active"].get<bool>();
    }
    if (node.contains("position"))
        object.transform().localPosition = ReadVec(node["position"], file_, path, "position");
    if (node.contains("rotation")) {
        if (!node["rotation"].is_number()) throw ContentError(file_, path, "rotation", "must be degrees");
        object.transform().localRotation = ReadFloat(node["rotation"], file_, path, "rotation");
    }
    if (node.contains("scale")) {
        const auto& s = node["scale"];
        float uniform = s.is_number() ? ReadFloat(s, file_, path, "scale") : 0.0f;
        object.transform().localScale =
            s.is_number() ? Vector3{uniform, uniform, uniform} : ReadVec(s, file_, path, "scale");
        // ReadVec fills a missing z with 0, which suits a position but would flatten a scale. So
        // [2, 3] becomes (2, 3, 1), while the plain number 2 becomes (2, 2, 2).
        if (!s.is_number() && s.size() == 2) object.transform().localScale.z = 1;
    }
}

void ObjectBuilder::AddComponents(GameObject& object, const nlohmann::json& list, const std::string& path) {
    if (!list.is_array()) throw ContentError(file_, path, "components", "must be a list");
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& entry = list[i];
        std::string where = path + " components[" + std::to_string(i) + "]";
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            throw ContentError(file_, where, "type", "each component needs a \"type\" name");
        }
        std::string type = entry["type"].get<std::string>();
        auto component = engine_.registry().Create(type);
        if (!component) throw ContentError(file_, where, "type", "unknown component type '" + type + "'");
        // Set before loading, so the component already knows its object while Load runs.
        component->owner_ = &object;
        ContentReader reader(*this, entry, where, type);
        LoadComponent(*component, reader);
        // Only after Load is it known which keys the component asked for. A Load that skips a
        // field in some case therefore makes that field an error in that case.
        for (const auto& [key, value] : entry.items()) {
            if (key != "type" && !reader.WasRead(key)) {
                throw ContentError(file_, where + " (" + type + ")", key, "is not a field of " + type);
            }
        }
        // Reached only once the entry has loaded and has no stray keys, so the engine is not told
        // of a component that failed either check.
        engine_.ComponentAdded(*component);
        object.components_.push_back(std::move(component));
    }
}

void ObjectBuilder::LoadComponent(Component& component, ContentReader& reader) {
    try {
        component.Load(reader);
    } catch (const nlohmann::json::exception& e) {
        // A component that reads its entry without checking still fails as content, never as a crash.
        reader.Fail("", std::string("unexpected value: ") + e.what());
    }
}

void ObjectBuilder::Finish(const std::function<GameObject*(std::string_view path)>& lookup) {
    // The first reference that fails throws and leaves the list uncleared; a reference can fail
    // because its object is missing or because assign rejects the one found.
    for (auto& ref : pending_) {
        GameObject* target = lookup(ref.target);
        if (!target) throw ContentError(file_, ref.path, ref.field, "no object at '" + ref.target + "'");
        std::string problem = ref.assign(target);
        if (!problem.empty()) throw ContentError(file_, ref.path, ref.field, problem);
    }
    pending_.clear();
}

GameObject& ObjectBuilder::Instantiate(Engine& engine, const SpawnDef& def) {
    if (!def.prefab) throw ContentError("Instantiate: no template given");
    auto object = Detached(engine, *def.prefab);
    // Keeping the template's position keeps its rotation too, and def.rotation is then ignored.
    if (!def.keepTemplatePosition) {
        Transform& t = object->transform();
        t.localPosition =
            def.parent ? def.parent->transform().InverseTransformPoint(def.position) : def.position;
        // The parent's rotation is subtracted to get a local angle: 90 requested under a parent
        // turned by 30 gives 60.
        t.localRotation = def.parent ? def.rotation - def.parent->transform().rotation() : def.rotation;
    }
    // Attached last, so the created and enabled steps already see the final position and rotation.
    return engine.Attach(std::move(object), def.parent);
}

void ObjectBuilder::ValidateTemplate(Engine& engine, const std::string& name) {
    // The tree is discarded at once; only an exception thrown while building it matters.
    Detached(engine, engine.resources().GetTemplate(name));
}

int ObjectBuilder::ValidateTemplates(Engine& engine) {
    int count = 0;
    for (const auto& file : engine.resources().List("templates", ".json")) {
        std::string name = file.substr(std::string("templates/").size());
        // Removes the five characters of ".json", so "templates/drone.json" ends as "drone".
        name.resize(name.size() - 5);
        ValidateTemplate(engine, name);
        ++count;
    }
    return count;
}

std::unique_ptr<GameObject> ObjectBuilder::Detached(Engine& engine, const Template& t,
                                                    std::vector<std::string> chain) {
    // Bound to the template's own file, so errors inside it name that file and not the one that
    // uses it.
    ObjectBuilder builder(engine, t.file);
    // Starting with the template's own name lets the first nested use of itself be caught,
    // reported as "A > A".
    if (chain.empty()) chain.push_back(t.name);
    builder.templateChain_ = std::move(chain);
    auto object = builder.Build(t.root, NodeName(t.root, t.name));
    GameObject* root = object.get();
    // Paths are looked up from this root, with "." for the root itself, so a template's references
    // stay within its own tree.
    builder.Finish([root](std::string_view p) { return p == "." ? root : root->Find(p); });
    return object;
}

}  // namespace sky
