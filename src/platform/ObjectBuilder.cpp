#include "platform/ObjectBuilder.h"

#include <set>

#include "platform/ComponentRegistry.h"
#include "platform/ContentError.h"
#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/Resources.h"

namespace sky {
namespace {
const std::set<std::string> kNodeKeys = {"name",     "tag",   "layer",      "active",   "position",
                                         "rotation", "scale", "components", "children", "template"};

Vector3 ReadVec(const nlohmann::json& v, const std::string& file, const std::string& path,
                const char* field) {
    bool ok = v.is_array() && v.size() >= 2 && v.size() <= 3;
    for (const auto& e : v) ok = ok && e.is_number();
    if (!ok) throw ContentError(file, path, field, "must be [x, y] or [x, y, z]");
    return {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : 0.0f};
}
}  // namespace

ObjectBuilder::ObjectBuilder(Engine& engine, std::string file) : engine_(engine), file_(std::move(file)) {}

std::unique_ptr<GameObject> ObjectBuilder::Build(const nlohmann::json& node, const std::string& path) {
    if (!node.is_object()) throw ContentError(file_, path, "", "an object must be a JSON object");
    for (const auto& [key, value] : node.items()) {
        if (!kNodeKeys.count(key)) throw ContentError(file_, path, key, "is not a known object key");
    }
    std::unique_ptr<GameObject> object;
    if (node.contains("template")) {
        if (!node["template"].is_string())
            throw ContentError(file_, path, "template", "must be a template name");
        std::string name = node["template"].get<std::string>();
        if (!engine_.resources().Exists("templates/" + name + ".json")) {
            throw ContentError(file_, path, "template", "no template named '" + name + "'");
        }
        const Template& t = engine_.resources().GetTemplate(name);
        ObjectBuilder inner(engine_, t.file);
        object = inner.Build(t.root, t.root.value("name", name));
        GameObject* root = object.get();
        inner.Finish([root](std::string_view p) { return p == "." ? root : root->Find(p); });
    } else {
        object = std::make_unique<GameObject>(engine_, node.value("name", std::string("GameObject")));
    }
    ApplyNodeKeys(*object, node, path);
    if (node.contains("components")) AddComponents(*object, node["components"], path);
    if (node.contains("children")) {
        if (!node["children"].is_array())
            throw ContentError(file_, path, "children", "must be a list of objects");
        for (const auto& child : node["children"]) {
            std::string childPath = path + "/" + child.value("name", std::string("?"));
            object->AdoptChild(Build(child, childPath));
        }
    }
    return object;
}

void ObjectBuilder::ApplyNodeKeys(GameObject& object, const nlohmann::json& node, const std::string& path) {
    auto text = [&](const char* key) {
        if (!node[key].is_string()) throw ContentError(file_, path, key, "must be a text");
        return node[key].get<std::string>();
    };
    if (node.contains("name")) object.name = text("name");
    if (node.contains("tag")) object.SetTag(text("tag"));
    if (node.contains("layer")) {
        const auto& l = node["layer"];
        int n = l.is_number_integer() ? l.get<int>()
                : l.is_string()       ? engine_.resources().LayerNumber(l.get<std::string>())
                                      : -1;
        if (n < 0 || n > 31)
            throw ContentError(file_, path, "layer", "must be a layer name or a number 0-31");
        object.layer = n;
    }
    if (node.contains("active")) {
        if (!node["active"].is_boolean()) throw ContentError(file_, path, "active", "must be true or false");
        object.activeSelf_ = node["active"].get<bool>();
    }
    if (node.contains("position"))
        object.transform().localPosition = ReadVec(node["position"], file_, path, "position");
    if (node.contains("rotation")) {
        if (!node["rotation"].is_number()) throw ContentError(file_, path, "rotation", "must be degrees");
        object.transform().localRotation = node["rotation"].get<float>();
    }
    if (node.contains("scale")) {
        const auto& s = node["scale"];
        object.transform().localScale = s.is_number()
                                            ? Vector3{s.get<float>(), s.get<float>(), s.get<float>()}
                                            : ReadVec(s, file_, path, "scale");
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
        component->owner_ = &object;
        ContentReader reader(*this, entry, where, type);
        component->Load(reader);
        for (const auto& [key, value] : entry.items()) {
            if (key != "type" && !reader.WasRead(key)) {
                throw ContentError(file_, where + " (" + type + ")", key, "is not a field of " + type);
            }
        }
        object.components_.push_back(std::move(component));
    }
}

void ObjectBuilder::Finish(const std::function<GameObject*(std::string_view path)>& lookup) {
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
    ObjectBuilder builder(engine, def.prefab->file);
    auto object = builder.Build(def.prefab->root, def.prefab->root.value("name", def.prefab->name));
    GameObject* root = object.get();
    builder.Finish([root](std::string_view p) { return p == "." ? root : root->Find(p); });
    if (!def.keepTemplatePosition) {
        Transform& t = object->transform();
        t.localPosition =
            def.parent ? def.parent->transform().InverseTransformPoint(def.position) : def.position;
        t.localRotation = def.parent ? def.rotation - def.parent->transform().rotation() : def.rotation;
    }
    return engine.Attach(std::move(object), def.parent);
}

int ObjectBuilder::ValidateTemplates(Engine& engine) {
    int count = 0;
    for (const auto& file : engine.resources().List("templates", ".json")) {
        std::string name = file.substr(std::string("templates/").size());
        name.resize(name.size() - 5);
        const Template& t = engine.resources().GetTemplate(name);
        ObjectBuilder builder(engine, t.file);
        auto object = builder.Build(t.root, t.root.value("name", name));
        GameObject* root = object.get();
        builder.Finish([root](std::string_view p) { return p == "." ? root : root->Find(p); });
        ++count;
    }
    return count;
}

}  // namespace sky
