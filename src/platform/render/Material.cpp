/*
 * Loads materials from their JSON files, either directly by name or through a content field that
 * holds one name or a list of names. Read and ReadList first check that the file exists, then
 * leave the parsing to FromAsset.
 */
#include "platform/render/Material.h"

#include "platform/ContentError.h"
#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/ObjectBuilder.h"
#include "platform/Resources.h"

namespace sky {
namespace {
std::string FileOf(const std::string& name) {
    return "materials/" + name + ".json";
}
}  // namespace

Material Material::FromAsset(Engine& engine, const std::string& name) {
    const std::string file = FileOf(name);
    const nlohmann::json& doc = engine.resources().Json(file);
    if (!doc.is_object()) throw ContentError("assets/" + file, "", "", "a material must be a JSON object");
    ObjectBuilder builder(engine, "assets/" + file);
    ContentReader reader(builder, doc, "material", "Material");
    Material m;
    m.name = name;
    reader.Require("texture");
    reader.ReadSprite("texture", m.texture);
    reader.Read("tiling", m.tiling);
    reader.Read("offset", m.mainTextureOffset);
    reader.Read("color", m.color);
    // Relies on the reads above having marked their keys, so a new field must be read before this
    // loop or it is rejected.
    for (const auto& [key, value] : doc.items()) {
        if (!reader.WasRead(key)) reader.Fail(key, "is not a field of a material");
    }
    return m;
}

bool Material::Read(ContentReader& reader, std::string_view field, Material& out) {
    // Null counts as absent: `out` keeps its value. Has goes first because at() throws on a
    // missing key.
    if (!reader.Has(field) || reader.entry().at(std::string(field)).is_null()) return false;
    std::string name;
    reader.Read(field, name);
    // Failing here blames the field that names the material.
    if (!reader.engine().resources().Exists(FileOf(name)))
        reader.Fail(field, "no material assets/" + FileOf(name));
    out = FromAsset(reader.engine(), name);
    return true;
}

void Material::ReadList(ContentReader& reader, std::string_view field, std::vector<Material>& out) {
    std::vector<std::string> names;
    reader.Read(field, names);
    // An absent field leaves the list alone, while a present but empty one clears it.
    if (!reader.Has(field)) return;
    out.clear();
    for (const auto& name : names) {
        if (!reader.engine().resources().Exists(FileOf(name)))
            reader.Fail(field, "no material assets/" + FileOf(name));
        out.push_back(FromAsset(reader.engine(), name));
    }
}

}  // namespace sky
