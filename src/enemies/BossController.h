#pragma once
// A boss: the root of a boss template. Its parts (direct children with an EnemyController marked
// isChildOfBoss) share its hit points. A moving boss enters from above and travels its flight path; a
// staying boss keeps its place while its parts circle the path one after the other. When the hit points
// are gone it explodes, throws coins, drops its reward if it was the last boss alive, and scores.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace sky {

class GenEnemy;
struct Template;

class BossController : public Component {
  public:
    static constexpr float kEntryMargin = 0.5f;  ///< world units above the top edge where it appears
    static constexpr float kGrowthPerTenLevels = 0.25f;
    static constexpr int kLargeCoin = 4;  ///< Item.id of the large coin, the one reward that is pushed

    int point = 0;
    float maxHp = 1;
    float hp = 0;
    float _Hp = 0;
    Vector3 savePos{};
    std::vector<Vector3> path;
    const Template* item = nullptr;
    const Template* coin = nullptr;
    int countCoin = 0;
    bool isMove = false;
    bool isRotate = false;
    float speedRotate = 1;
    float speedMove = 0;
    GenEnemy* genEnemy = nullptr;
    const Template* explosion = nullptr;
    GameObject* objectPool = nullptr;
    float height = 0, width = 0;
    float entryDuration = 2.5f;      ///< s from above the top edge to the entry target
    Vector3 stayPoint{0, 4.25f, 0};  ///< entry target of a moving boss without laps
    float partDelay = 0.1f;          ///< s between the starts of two parts
    float partLap = 10.0f;           ///< s per lap of a part along the path

    BossController();
    void Load(ContentReader& reader) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void ActiveBoss();
    void Die();
    Vector3 ExplosionPos() const;
    /// Hit points of a life at a 0-based level, from the base `maxHp` and the growth step `step`.
    static float StartHp(float maxHp, float step, int level);

  private:
    Routine ChildCanMove();
    bool Laps() const { return isMove && speedMove > 0; }
    bool LastBossAlive() const;

    float hpStep_ = 0;  // the editor's `hp`: the growth per ten levels
};

}  // namespace sky
