#pragma once
// A continuous beam drawn as a two-point line with a stretched glow, a muzzle effect and an impact
// effect. Hung under the ship ("Player") it fires straight up and hurts enemies; under an enemy
// ("Enemy") straight down at the ship. A firing cycle sets the animator's "startLaser"; the charge-up
// animation's event calls actvieLaser, which switches the beam on for `rayDuration` seconds (an
// enemy's beam then goes off; the ship's stays on until the ship resets it); `rayDuration` +
// `restSeconds` after the cycle began the next one may start. While on, the beam stops at the first shape
// on its ray and damages it by `power` every frame.
//
// Content fields: "rayBeginPos" (path), "enemyHitLayer" (layer names), "maxLaserSize" (world units),
// "laserGlowMultiplier", "laserHitEmitter", "laserMeltEmitter" (templates), "rayDuration" (s),
// "laserGlow" (path), "lerpTime" (s), "power" (per frame), "Eff" (path, optional), "restSeconds" (s),
// "growthRate", "glowPerUnit".

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Physics2D.h"

namespace sky {

class Animator;
class LineRenderer;
struct Template;

class LaserBeam : public Component {
  public:
    static constexpr float kHideLength = 0.3f;  ///< a retracting line this short is hidden
    static constexpr int kSortingOrder = 5;

    GameObject* rayBeginPos = nullptr;
    int enemyHitLayer = kAllLayers;
    float maxLaserSize = 10;
    float laserGlowMultiplier = 1;
    const Template* laserHitEmitter = nullptr;
    const Template* laserMeltEmitter = nullptr;
    float rayDuration = 1;
    GameObject* laserGlow = nullptr;
    bool laserOn = false;
    LineRenderer* lineRenderer = nullptr;
    Animator* theAnimator = nullptr;
    float length = 0;
    float lerpTime = 1.0f;
    float currentLerpTime = 0;
    GameObject* hitParticle = nullptr;
    GameObject* meltParticle = nullptr;
    Vector2 endPos{};
    bool canFire = true;
    float power = 1;
    GameObject* Eff = nullptr;
    float restSeconds = 2.0f;  ///< at least this long between two cycles
    float growthRate = 3.0f;   ///< the beam reaches full length in lerpTime / growthRate
    float glowPerUnit = 4.0f;  ///< glow y scale per world unit of beam on a hit

    LaserBeam();
    void Load(ContentReader& reader) override;
    void Start() override;
    void Update() override;

    void FireLaser();
    void actvieLaser();
    void deactiveLaser();
    void enableFiring();
    RaycastHit2D laserColGlow(RaycastHit2D hit, float distance);
    void laserNotColGlow();
    void turnOfLaser();
    void Reset();

  private:
    void Bind();
    bool OnEnemy() const;
    Vector3 Muzzle() const;
    Vector2 Aim();
    void OnBeamHit(const RaycastHit2D& hit, Vector3 muzzle);
    void Grow(Vector3 muzzle);
    void Advance();
    void RemoveEffect(GameObject*& effect);
    GameObject& MakeEffect(const Template& prefab, Vector3 at);
};

}  // namespace sky
