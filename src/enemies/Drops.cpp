/*
 * Gives thrown coins and items a random push and look, drawing from the engine's shared random
 * source.
 */
#include "enemies/Drops.h"

#include "platform/Engine.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "playfield/Item.h"

namespace sky {

void Drops::Push(Engine& engine, GameObject& thrown, int fxMin, int fxMax) {
    const int fx = engine.random().Range(fxMin, fxMax);
    const int fy = engine.random().Range(kForceYMin, kForceYMax);
    if (auto* body = thrown.GetComponent<Rigidbody2D>()) {
        body->AddForce({static_cast<float>(fx), static_cast<float>(fy)});
        body->AddTorque(kTorque);
    }
}

void Drops::PickCoinLook(Engine& engine, GameObject& coin) {
    // Yields 0, 1 or 2. The draw comes before the lookup, so it is used up even when nothing
    // changes.
    const int i = engine.random().Range(0, 3);
    const Item* item = coin.GetComponent<Item>();
    // With only two sprites listed, a draw of 2 keeps the present picture.
    if (item && static_cast<int>(item->coin.size()) > i) SetSprite(coin, item->coin[static_cast<size_t>(i)]);
}

bool Drops::SetSprite(GameObject& o, const std::string& sprite) {
    auto* renderer = o.GetComponentInChildren<SpriteRenderer>(true);
    if (renderer) renderer->sprite = sprite;
    return renderer != nullptr;
}

}  // namespace sky
