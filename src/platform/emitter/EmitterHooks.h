#pragma once
// The game's steps inside the pattern emitter, one set per engine (Engine::emitterHooks()), so two
// engines in one process never run each other's game. Plain functions: whatever state they need they
// reach through the object they are given. Unset hooks do nothing.

namespace sky {

class Bullet;
class ShotController;

struct EmitterHooks {
    /// Called before each shot; returns the seconds to wait before the bullets leave (0: none).
    using BeforeShot = float (*)(ShotController& controller);
    /// Called for every live bullet at every physics step with the step time in seconds; returns true
    /// when it moved the bullet itself (the pool then leaves it alone).
    using Move = bool (*)(Bullet& bullet, float stepSeconds);

    BeforeShot beforeShot = nullptr;
    Move move = nullptr;
};

}  // namespace sky
