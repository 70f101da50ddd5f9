#pragma once
// What enemies and bosses throw when they die: the push given to coins and items, and their looks.

#include <string>

namespace sky {

class Engine;
class GameObject;

struct Drops {
    static constexpr float kTorque = 4.5f;
    static constexpr int kForceYMin = 30, kForceYMax = 35;  ///< upward push, integers [min, max)

    /// Pushes a thrown object with a force (fx, fy), fx an integer of [fxMin, fxMax), fy of [30, 35),
    /// and a torque of 4.5. The draws happen even without a physics body, so they never depend on looks.
    static void Push(Engine& engine, GameObject& thrown, int fxMin, int fxMax);
    /// A coin's look: one of the first three sprites of its own Item.coin list.
    static void PickCoinLook(Engine& engine, GameObject& coin);
    /// Sets the picture of the first sprite renderer on `o` or below it; false when there is none.
    static bool SetSprite(GameObject& o, const std::string& sprite);
};

}  // namespace sky
