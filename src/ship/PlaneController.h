#pragma once
// The player's ship: its life cycle, its steering under the finger, the reset at the start of every
// life, and the run's two counters (the score `coin` and the stored money). Its guns, power-ups,
// damage and death belong to the same component.
//
// Steering follows the primary pointer in the mode stored under "Move", read every frame:
//   0 direct: the ship glides toward a point `distanceToHand` above the finger (needs the camera ray
//     to hit the scene's touch surface);
//   1 touch: the ship moves exactly as far as the finger has moved since it went down;
//   other values: the ship does not move.
// The two modes keep different margins from the screen edges (content); both are part of the game's feel.

#include <array>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "ship/PowerUp.h"
#include "ship/PowerUpTimer.h"

namespace sky {

class Animator;
class Camera;
class EnemyController;
class ShotController;
struct Template;

class PlaneController : public Component {
  public:
    /// The one ship; set when the component is created.
    static PlaneController* Instance;
    /// Hit points of a life in Classic and in every other mode (Freestyle: the first hit kills).
    static constexpr float kClassicHP = 10.0f;
    static constexpr float kFreestyleHP = 1.0f;

    float HPmax = 0;     ///< full hit points of the current life
    float preHP = 0;     ///< current hit points
    int coin = 0;        ///< the run's score
    int Money = 0;       ///< the money total last written by AddMoney
    int speedMove = 10;  ///< direct mode: follow rate per second (editor value)
    float distanceToHand =
        1.0f;  ///< direct mode: world units the ship is held above the finger (editor value)
    /// World units kept from the sides, the bottom and the top of the visible world.
    struct Margins {
        float side, bottom, top;
    };
    Margins directMargins{0.25f, 0.5f, 2.0f};  ///< direct mode: the finger point ("directSide", ...)
    Margins touchMargins{0.5f, 1.25f, 1.0f};   ///< touch mode and keys: the ship ("touchSide", ...)
    bool canController = false;                ///< steering on; false until the first OnStart
    bool isClick = false;                      ///< touch mode: a drag is in progress
    Vector2 tPos1{};                           ///< touch mode: world point where the drag began
    Vector2 tPos2{};                           ///< touch mode: world point of the latest drag sample
    Vector3 playerPosBeforeClicked{};          ///< touch mode: ship position when the drag began
    GameObject* genEnemy = nullptr;         ///< the wave spawner tagged "GenEnemy", found on the first frame
    GameObject* pointBornPlayer = nullptr;  ///< the spawn point (editor value)
    float height = 0;                       ///< visible world height, computed once on the first frame
    float width = 0;                        ///< visible world width, computed once on the first frame

    // Weapon state that every new life resets.
    bool isShield = false;
    bool isAim = false;
    static constexpr int kTopGunLevel = 3;
    int lv = 1;                          ///< gun level 1…kTopGunLevel
    GameObject* bulletSpread = nullptr;  ///< the spread gun
    GameObject* laser = nullptr;         ///< the laser weapon
    GameObject* boomItem = nullptr;      ///< the bomb control, shown while a bomb is held

    PlaneController();
    void Load(ContentReader& reader) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Puts the ship back at its spawn point for a new life, with full hit points for the stored mode.
    /// Leaves the score `coin`, the money and the running power-up countdowns alone.
    void OnStart();
    /// Adds a destroyed enemy's points to the run's score.
    void AddCoin(int money);
    /// Adds to the stored money (signed) and shows the new balance.
    void AddMoney(int money);

    // --- weapons, power-ups, damage and death (PlaneControllerWeapons.cpp) --------------------------
    // The ship never decides to fire: it chooses which gun objects are active and starts their shot
    // controllers, which then fire until their object is deactivated.

    Animator* anim = nullptr;                    ///< gets "isDamage" on every hit that counts
    std::vector<GameObject*> LvPlayers;          ///< gun sets; a set belongs to level n when its name holds n
    const Template* _ExplosionPrefab = nullptr;  ///< the death explosion (made outside the pool)
    const Template* _ExplosionBoom = nullptr;    ///< the bomb's blast (from the pool)
    GameObject* objectPool = nullptr;            ///< parent and position of the bomb's blast
    GameObject* shield = nullptr;                ///< the shield visual

    /// The power-up timers, advanced in the order of `PowerUp` every frame the ship is active.
    std::array<PowerUpTimer, kPowerUpKinds> powerUps{};
    PowerUpTimer& powerUp(PowerUp kind) { return powerUps[Index(kind)]; }
    const PowerUpTimer& powerUp(PowerUp kind) const { return powerUps[Index(kind)]; }

    /// Every hit that counts shakes the camera with this radius (units) and length (s).
    float hitShakePower = 0.1f;
    float hitShakeDuration = 0.1f;
    /// Damage a ram does to the enemy, and that the bomb does to every enemy.
    float ramDamage = 10.0f;
    float bombDamage = 10.0f;
    /// World units per second at which aimed bullets close in on an enemy (AimedBulletHoming).
    float homingSpeed = 7.5f;
    /// Enemy bullets hit harder by one point every this many spawner levels.
    static constexpr int kLevelsPerBonusPower = 15;

    /// Activates the gun sets of level `lv`, deactivates the others, starts the active set's shot
    /// controllers.
    void SetShoot();
    /// The shield visual is shown exactly while `isShield`.
    void SetShield();
    /// One gun level up, up to kTopGunLevel.
    void AddUpLvItem();
    /// Switches the power-up's effect on and (re)starts its timer at full length, with its HUD bar.
    void StartPowerUp(PowerUp kind);
    /// A bomb is held: its control is shown.
    void AddBoom();
    void AddHP();
    /// Fires the held bomb (the bomb control is bound to it).
    void ActiveBoom();
    /// One hit of `power` hit points; ignored while shielded or when the session made the ship invulnerable.
    void OnHit(float power);
    /// The test-only --invulnerable option (SessionOptions) is on.
    bool Invulnerable() const;
    /// The death explosion, then the ship object goes inactive.
    void Die();
    /// Removes the death explosion of a run that is being left, so it ends nothing afterwards.
    void DropDeathExplosion();

    void OnTriggerEnter2D(Collider2D& other) override;

    /// A box of world points.
    struct Reach {
        Vector2 min, max;
    };
    /// Where steering keeps things, inside the visible world: direct steering the finger point (the ship
    /// flies `distanceToHand` above it), touch steering the ship itself.
    Reach DirectFingerReach() const;
    Reach TouchShipReach() const;

  private:
    void LoadWeapons(ContentReader& reader);
    void AdvanceCountDowns();
    /// The power-up has run out: its timer stops, its bar hides and its effect is taken off.
    void EndPowerUp(PowerUp kind);
    void AddShield();
    /// The spread gun replaces the gun sets (their decorative members stay as they are).
    void AddSpreadBulletItem();
    /// The laser replaces the gun sets.
    void AddLaser();
    void HideGunSets();
    void StopLaser();
    int SpawnerLevel() const;
    void WriteWeaponSnapshot(nlohmann::json& snapshot) const;
    ObjectHandle deathExplosion_;           ///< the current life's death explosion while it plays
    std::vector<EnemyController*> bombed_;  ///< the bomb's look-up of the enemies, its storage kept
    std::vector<ShotController*> guns_;     ///< the guns of the set just switched on, its storage kept
    // --- end of the weapons section ----------------------------------------------------------------

    Reach Within(const Margins& margins) const;
    void MoveOnModeDirect();
    void MoveOnModeTouch();
    void MoveOnSteering();
    void WriteSnapshot(nlohmann::json& snapshot) const;
};

}  // namespace sky
