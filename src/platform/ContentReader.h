#pragma once
// Reads one component's editor fields from its JSON entry, checking every value. Absent fields keep the
// component's default; a present field of the wrong type or out of its bounds throws ContentError naming
// the file, the path in it and the field. References to other objects of the same tree are resolved
// after the whole tree is built; references to templates are checked at once.

#include <functional>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"

namespace sky {

class Engine;
class GameObject;
class Component;
struct Template;
class ObjectBuilder;

struct Bounds {
    std::optional<double> min;
    std::optional<double> max;
};

class ContentReader {
  public:
    ContentReader(ObjectBuilder& builder, const nlohmann::json& entry, std::string path, std::string type);

    Engine& engine() const;
    const nlohmann::json& entry() const { return entry_; }
    /// True when the entry has the field (and marks it as known to the component).
    bool Has(std::string_view field) const {
        read_.insert(std::string(field));
        return entry_.contains(field);
    }
    bool WasRead(const std::string& field) const { return read_.count(field) > 0; }
    const std::string& path() const { return path_; }

    void Read(std::string_view field, bool& out);
    void Read(std::string_view field, int& out, Bounds bounds = {});
    void Read(std::string_view field, float& out, Bounds bounds = {});
    void Read(std::string_view field, std::string& out);
    void Read(std::string_view field, Vector2& out);
    void Read(std::string_view field, Vector3& out);
    void Read(std::string_view field, Color& out);
    void Read(std::string_view field, std::vector<int>& out, Bounds bounds = {});
    void Read(std::string_view field, std::vector<float>& out, Bounds bounds = {});
    void Read(std::string_view field, std::vector<std::string>& out);
    void Read(std::string_view field, std::vector<Vector3>& out);

    /// Fails unless the field is present.
    void Require(std::string_view field) const;

    template <class E>
    void ReadEnum(std::string_view field, E& out,
                  std::initializer_list<std::pair<std::string_view, E>> names) {
        if (!Has(field)) return;
        std::string text;
        Read(field, text);
        for (const auto& [name, value] : names) {
            if (name == text) {
                out = value;
                return;
            }
        }
        std::string allowed;
        for (const auto& [name, value] : names) allowed += (allowed.empty() ? "" : ", ") + std::string(name);
        Fail(field, "'" + text + "' is not one of " + allowed);
    }

    /// A template by name (assets/templates/<name>.json); null when the field is absent or null.
    void ReadTemplate(std::string_view field, const Template*& out);
    void ReadTemplates(std::string_view field, std::vector<const Template*>& out);

    /// An object of the same tree by path ("." the root of the tree, "Child/Grandchild"); null when absent.
    void ReadRef(std::string_view field, GameObject*& out);
    void ReadRefs(std::string_view field, std::vector<GameObject*>& out);
    /// A component of type T on a referenced object; the check runs once the tree is built.
    template <class T>
    void ReadRef(std::string_view field, T*& out) {
        DeferRef(field, [&out](GameObject* o) -> std::string {
            out = o ? o->template GetComponent<T>() : nullptr;
            return (o && !out) ? "the referenced object '" + o->name + "' lacks the needed component" : "";
        });
    }
    template <class T>
    void ReadRefs(std::string_view field, std::vector<T*>& out) {
        std::vector<std::string> paths;
        Read(field, paths);
        out.assign(paths.size(), nullptr);
        for (size_t i = 0; i < paths.size(); ++i) {
            DeferPath(field, paths[i], [&out, i](GameObject* o) -> std::string {
                out[i] = o ? o->template GetComponent<T>() : nullptr;
                return out[i] ? "" : "entry " + std::to_string(i) + " lacks the needed component";
            });
        }
    }
    /// A sprite name that must exist as assets/sprites/<name>.svg.
    void ReadSprite(std::string_view field, std::string& out);

    [[noreturn]] void Fail(std::string_view field, const std::string& what) const;
    /// Fails when `name` cannot be part of an asset's file name (too long, "..", control characters).
    void CheckAssetName(std::string_view field, const std::string& name) const;

    /// Largest magnitudes a float and an int field hold.
    static constexpr double kFloatMagnitude = std::numeric_limits<float>::max();
    static constexpr double kIntMagnitude = std::numeric_limits<int>::max();
    /// What is wrong with a number ("" when nothing): not a number, not finite, beyond `magnitude`, out
    /// of bounds. Shared by every reader of editor numbers.
    static std::string NumberProblem(const nlohmann::json& v, Bounds bounds,
                                     double magnitude = kFloatMagnitude);

    /// Deferred checks of references (bindings by operation name and the like): `assign` gets the
    /// resolved object once the tree is built and returns "" or what is wrong, reported under `field`.
    /// DeferRef reads the path from `field`; DeferPath takes the path explicitly.
    using Assign = std::function<std::string(GameObject*)>;
    void DeferRef(std::string_view field, Assign assign);
    void DeferPath(std::string_view field, std::string path, Assign assign);

  private:
    double Number(std::string_view field, const nlohmann::json& v, Bounds bounds, double magnitude) const;
    float Float(std::string_view field, const nlohmann::json& v, Bounds bounds) const;
    int Whole(std::string_view field, const nlohmann::json& v, Bounds bounds) const;
    const Template& TemplateNamed(std::string_view field, const std::string& name) const;

    ObjectBuilder& builder_;
    const nlohmann::json& entry_;
    std::string path_;
    std::string type_;
    mutable std::set<std::string> read_;
};

}  // namespace sky
