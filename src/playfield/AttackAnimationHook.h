#pragma once
// The emitter's before-shot step for the game: a shooter whose own object has an animator plays its
// attack ("isAnim") and its bullets leave once the animation has had its lead time.

namespace sky {

class Engine;
class ShotController;

class AttackAnimationHook {
  public:
    /// Seconds between the attack trigger and the bullets.
    static constexpr float kLead = 0.75f;

    /// Sets the hook on the engine's emitter.
    static void Install(Engine& engine);
    static float BeforeShot(ShotController& controller);
};

}  // namespace sky
