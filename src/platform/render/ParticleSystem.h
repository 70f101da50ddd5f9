#pragma once
// A simple particle system simulated every frame on game time (headless too, so is-alive tests agree
// with what a player sees). Particles live in world space and draw as small tinted sprites.
//
// Emission: Play() emits `burst` particles on the next simulated frame, then `rate` per second for
// `duration` seconds; a looping system starts a new cycle (with its burst) every `duration` seconds.
// Nothing advances while the time scale is 0. Deactivating the object clears the particles and stops
// the system; `playOnAwake` plays it again on every activation (pooled effects restart cleanly).
//
// Storage: room for the most particles the editor values can have alive at once is made when the values
// are read, so a pooled effect simulates without allocating (a Play() restarted over live particles may
// still outgrow it once).
//
// Determinism: each system draws from its own Random, seeded from the session seed and the object's
// id, so cosmetic particles never shift the game's own random draws.
//
// Content fields: the editor values below by their names, plus "colorStart"/"colorEnd" as colours.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Random.h"

namespace sky {

class ParticleSystem : public Component {
  public:
    struct Particle {
        Vector3 position, velocity;  ///< world units, world units per second
        float age = 0, lifetime = 1, size = 0.1f, rotation = 0, spin = 0;  ///< s, s, world units, deg, deg/s
    };

    // editor values
    std::string sprite;     ///< sprite of one particle; empty: a plain round dot
    float duration = 1.0f;  ///< seconds of emission per cycle, >= 0
    bool looping = false;
    bool playOnAwake = true;
    float rate = 10;                               ///< particles per second while emitting, >= 0
    int burst = 0;                                 ///< particles emitted at once when a cycle starts, >= 0
    float lifetimeMin = 0.5f, lifetimeMax = 1.0f;  ///< seconds, > 0
    float speedMin = 1, speedMax = 2;  ///< world units per second, in a random direction within `spreadDeg`
    float spreadDeg = 360;             ///< cone around the object's up direction, 0 … 360
    float radius = 0;                  ///< particles start at a random point of this disc (world units)
    float spinMin = 0, spinMax = 0;    ///< degrees per second
    float sizeStart = 0.2f, sizeEnd = 0.0f;  ///< world units, over each particle's life
    Color colorStart{}, colorEnd{1, 1, 1, 0};
    float gravity = 0;  ///< world units per second² downwards
    int sortingOrder = 10;
    int maxParticles = 200;  ///< emission pauses while this many live

    void Play();
    /// Stops emitting; live particles play out.
    void Stop();
    /// Removes every live particle at once.
    void Clear() { particles_.clear(); }
    /// True while emitting or any particle lives; `withChildren` includes systems on descendants.
    bool IsAlive(bool withChildren = true) const;
    bool isPlaying() const { return playing_; }
    const std::vector<Particle>& particles() const { return particles_; }
    /// The most particles the editor values let live at once.
    int PeakCount() const;
    /// Drawing values of a particle at its age.
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;

    void Load(ContentReader& reader) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    static bool AnyAliveBelow(const GameObject& o);
    void Simulate(float dt);
    void Emit(float dt);
    void Spawn();

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool burstPending_ = false;
    float playTime_ = 0, emitDebt_ = 0;
    Random random_;
};

}  // namespace sky
