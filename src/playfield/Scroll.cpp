#include "playfield/Scroll.h"

#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/render/SpriteRenderer.h"

namespace sky {
namespace {
constexpr int kLooks = 4;  // the looks drawn from: the first four of the list
}  // namespace

void Scroll::Load(ContentReader& reader) {
    reader.Read("speed", speed);
    reader.Read("isRightLeft", isRightLeft);
    reader.Require("LstMaterials");
    Material::ReadList(reader, "LstMaterials", LstMaterials);
    if (LstMaterials.size() < kLooks) reader.Fail("LstMaterials", "needs at least four materials");
}

void Scroll::Start() {
    rend = GetComponent<SpriteRenderer>();
    if (!rend || LstMaterials.empty()) return;
    int i = engine().random().Range(0, kLooks);
    rend->material = LstMaterials[static_cast<size_t>(i) % LstMaterials.size()];
    rend->useMaterial = true;
}

void Scroll::Update() {
    if (!rend) return;
    // Absolute, not accumulated: the texture's place depends only on the game clock.
    const float t = static_cast<float>(engine().time().time);
    offset = isRightLeft ? Vector2{t * speed, 0} : Vector2{0, t * speed};
    rend->material.mainTextureOffset = offset;
}

}  // namespace sky
