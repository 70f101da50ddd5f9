#pragma once
// How a renderer's texture is laid on it. Materials are editor data, one file each:
//   assets/materials/<name>.json  { "texture": "<sprite name>", "tiling": [x, y], "offset": [x, y], "color":
//   "#rrggbb" }
// Every field is optional except "texture". The background scrolls by moving `mainTextureOffset`.

#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace sky {

class ContentReader;
class Engine;

struct Material {
    std::string name;             ///< the material's name in content (e.g. "bg_ocean"); empty for none
    std::string texture;          ///< sprite name of its texture
    Vector2 mainTextureOffset{};  ///< in texture repeats; the texture wraps
    Vector2 tiling{1, 1};         ///< repeats across the renderer
    Color color{};

    /// The material assets/materials/<name>.json. Throws ContentError naming that file on bad content.
    static Material FromAsset(Engine& engine, const std::string& name);
    /// A material named by the entry's `field`; absent or null leaves `out` as it is. Returns whether it read
    /// one.
    static bool Read(ContentReader& reader, std::string_view field, Material& out);
    /// A list of material names (the background's looks).
    static void ReadList(ContentReader& reader, std::string_view field, std::vector<Material>& out);
};

}  // namespace sky
