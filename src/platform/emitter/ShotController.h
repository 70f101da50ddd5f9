#pragma once
// A shot controller of the pattern emitter: once started, it fires its editor-made list of bullet
// patterns from its object while the object is active.
//
//   { "type": "ShotController", "patterns": ["enemy_aimed", "enemy_ring"], "order": "random", "loop": true }
//
// One shot = one pattern: the engine's before-shot hook (EmitterHooks, if set) may ask for a wait, then the
// pattern's volleys leave the muzzle, then the pattern's pause. "order" is "sequence" (list order) or
// "random" (a pattern drawn from the engine's random source for each shot); without "loop" the list is shot
// through once. A start while shooting is ignored; deactivating the object stops the routine and clears the
// shooting state, so a later start fires again from the first pattern.

#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/emitter/BulletPattern.h"

namespace sky {

class BulletPool;

class ShotController : public Component {
  public:
    enum class Order { Sequence, Random };

    std::vector<BulletPattern> patterns;
    Order order = Order::Sequence;
    bool loop = true;

    ShotController();
    /// Starts the shot routine ("StartShotRoutine" by name); ignored while shooting or inactive.
    void StartShotRoutine();
    /// Stops shooting at once.
    void StopShotRoutine();
    bool shooting() const { return shooting_; }
    /// Shots begun since the object was last activated.
    int shotCount() const { return shots_; }

    void Load(ContentReader& reader) override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    Routine ShotRoutine();
    const BulletPattern& NextPattern(int n);
    void FireVolley(const BulletPattern& p);
    BulletPool& Pool();

    bool shooting_ = false;
    int shots_ = 0;
    float spiralTurn_ = 0;
    RoutineHandle routine_;
    BulletPool* pool_ = nullptr;
    ObjectHandle poolObject_;
};

}  // namespace sky
