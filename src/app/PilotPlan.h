#pragma once
// Where the built-in pilot wants the ship: under the nearest enemy, clear of what is about to hit it.
// It looks at the playfield as a player would (enemies, enemy bullets and where they head, electric
// arcs, enemy laser beams) and scores a grid of places in the ship's band at the bottom of the screen.
// The pilot flies every frame of the attract mode, so a look reuses the storage of the last one and
// allocates nothing once its lists have grown to the busiest playfield seen.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Math.h"

namespace sky {

class GameObject;
class EnemyController;
class Electric;
class LaserBeam;

struct PilotView {
    struct Mover {
        Vector2 position, velocity;  ///< world units, world units per second
    };
    struct Box {
        Vector2 center, halfSize;
    };
    Vector2 ship{};
    float width = 5.625f, height = 10;
    Vector2 reachMin{-2.5f, -3.8f}, reachMax{2.5f, 4};  ///< where the steering can put the ship
    std::vector<Mover> enemies;                         ///< enemies and boss parts that can be shot
    std::vector<Mover> shots;                           ///< enemy bullets
    std::vector<Box> hazards;                           ///< electric arcs and enemy beams (charging or on)
    std::vector<Vector2> pickups;                       ///< coins and power-ups falling within reach

    /// Looks again at what the pilot sees now: everything under the spawners' common parent and the
    /// bullet pool. The enemies' places of the last look (`dt` seconds ago) tell how they move.
    void Look(const GameObject& ship, const GameObject* enemies, const GameObject* bullets, float dt);
    /// Adds the pickups among `objects` (the object pool's holder's children, the scene's roots).
    void AddPickups(const std::vector<std::unique_ptr<GameObject>>& objects);

  private:
    using Sighting = std::pair<std::uint64_t, Vector2>;  // object id, place; sorted by id
    void Clear();
    void LookAtEnemies(const GameObject& enemies, float dt);
    void LookAtHazards(const GameObject& enemies);
    void LookAtShots(const GameObject& bullets);

    std::vector<Sighting> seen_, seenNow_;
    std::vector<EnemyController*> foundEnemies_;
    std::vector<Electric*> foundArcs_;
    std::vector<LaserBeam*> foundBeams_;
};

class PilotPlan {
  public:
    static constexpr float kLookAhead = 0.8f;    ///< seconds of bullet flight considered
    static constexpr float kShipRadius = 0.55f;  ///< clearance kept from a bullet's path
    static constexpr float kRamRadius = 1.0f;    ///< clearance kept from an enemy's path

    /// The place to steer to, given the place chosen last frame (it is kept unless another is better).
    static Vector2 Choose(const PilotView& view, Vector2 previous);
    /// The danger of being at `p` (0: none); exposed for tests.
    static float Danger(const PilotView& view, Vector2 p);
};

}  // namespace sky
