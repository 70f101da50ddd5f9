#pragma once
// The homing of the ship's bullets while the aim power-up runs: the emitter's move hook. Each step an
// aimed bullet turns to face the first enemy and closes in on it at the ship's `homingSpeed`, whatever
// its shot speed; with no enemy about, or without aim, bullets fly straight on.

namespace sky {

class Bullet;
class Engine;

class AimedBulletHoming {
  public:
    /// Sets the hook on the engine's emitter.
    static void Install(Engine& engine);
    /// The hook: true when it moved the bullet.
    static bool Step(Bullet& bullet, float stepSeconds);
};

}  // namespace sky
