#pragma once
// Every enemy: the fighters of the waves, the meteors and the parts of a boss. On activation it takes
// its look and level-scaled hit points, starts shooting and moves: straight down, or along the flight
// path its spawner prepared, then (formation waves) to a slot and into a dive. Player bullets, the
// laser, the ship and the bomb hit it; killed, it explodes, may drop a power-up, throws coins and scores.
// One that finishes its movement alive goes back to the pool without reward.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace sky {

class BossController;
class GenEnemy;
class ShotController;
struct Template;

enum class TypePath { none = 0, line = 1, path = 2 };

class EnemyController : public Component {
  public:
    static constexpr float kExitMargin = 0.5f;    ///< world units below the bottom edge where flights end
    static constexpr float kLookAhead = 0.001f;   ///< path orientation look-ahead (fraction of the path)
    static constexpr int kPathResolution = 10;    ///< subdivisions per path segment
    static constexpr float kTurnDuration = 0.1f;  ///< s of OnReachWayPoint's turn
    static constexpr int kDropItems = 8;

    std::vector<std::string> spriteEnemy;
    int point = 0;
    bool canMove = false;
    TypePath typePath = TypePath::none;
    float maxHp = 1;
    float _Hp = 0;
    bool isChildOfBoss = false;
    bool isRotate = false;
    float speedRotate = 1;
    int index = 0;
    int countCoin = 0;
    const Template* coin = nullptr;
    const Template* explosion = nullptr;
    const Template* explosionBulletPlayer = nullptr;
    GenEnemy* genEnemy = nullptr;
    GameObject* objectPool = nullptr;
    std::vector<Vector3> listPath;
    float height = 0, width = 0;
    int row = 4;
    Vector3 posOfQueue{};
    std::vector<const Template*> Item;
    bool IsMeteor = false;
    GameObject* MeteorImg = nullptr;
    // A formation flier's timings, in seconds.
    float slotFlight = 1.0f;    ///< to fly to the formation slot
    float slotWait = 2.5f;      ///< in the slot before the dive
    float diveDuration = 2.0f;  ///< of the dive

    EnemyController();
    void Load(ContentReader& reader) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter2D(Collider2D& other) override;

    void HitEnemy(float power);
    void EnemyDie();
    void Move(float speedMove);
    void ToLine();
    void Fall();
    void OnReachWayPoint(int i);
    /// Makes room ahead of play for a flight of `pathPoints` points, a dive in a world `worldHeight` high
    /// and, for a boss part, `guns` guns.
    void Reserve(std::size_t pathPoints, std::size_t guns, float worldHeight);
    /// Degrees from the x axis to `vec2 - vec1`: unsigned, negated when vec2 lies below vec1.
    static float TinhGoc(Vector3 vec2, Vector3 vec1);

    /// The formation slot of `index` for a row of `row` columns in a world of `w` x `h`, the first row
    /// `top` below the top edge.
    static Vector3 SlotPosition(int index, int row, float w, float h, float top);
    /// The zig-zag dive from `p` down to just below the bottom edge of a world `h` high, into `out`
    /// (its storage reused).
    static void DivePoints(Vector3 p, float h, std::vector<Vector3>& out);
    /// The points of a dive from height `y` in a world `h` high.
    static std::size_t DiveLength(float y, float h);
    /// The drop table: the Item index a draw of 0…99 drops, or -1 for none.
    static int DropFor(int draw);
    /// The boss this part belongs to (parts only; set on activation).
    BossController* boss() const { return boss_; }
    /// The local position the part had in its template (the boss puts it back there).
    Vector3 templatePosition() const { return templatePosition_; }

  private:
    std::vector<Vector3> dive_;           // the points of the dive under way
    std::vector<ShotController*> shots_;  // a boss part's look-up of the boss's guns
    void SpinMeteor();
    void ActivateWaveEnemy();
    void ActivateBossPart();
    void FlyPath(float duration);
    bool Formation() const;
    Routine Falling();
    void DropItem(Vector3 at);
    void ThrowCoins(Vector3 at);

    BossController* boss_ = nullptr;
    Vector3 templatePosition_{};
};

}  // namespace sky
