#pragma once
// A wave spawner. Two of them, right (x > 0) and left of the centre line, stand under one common parent;
// the enemies and bosses they release become their children. Once switched on, a spawner waits a second
// and then plays the Classic levels of its list holder (SetupEnemy) or, in Freestyle, releases a random
// enemy above the top edge every `freestyleInterval` seconds for ever (SetupEnemy2).

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace sky {

class DataEnemy;
class Path;
struct Template;

class GenEnemy : public Component {
  public:
    static constexpr float kStartDelay = 1.0f;       ///< s after activation before the routine starts
    static constexpr float kLevelStartPause = 0.5f;  ///< s between the level banner and the first release
    static constexpr float kPathStep = 0.2f;         ///< placement mode 1: drop per enemy (world units)

    DataEnemy* data = nullptr;
    std::vector<const Template*> enemy;
    std::vector<const Template*> enemyFreestyle;
    int level = 0;
    std::vector<Vector3> listPath;
    float speedMove = 0;
    int index = 0;
    bool isQueue = false;
    int count = 0;
    Path* path = nullptr;
    float height = 0, width = 0;
    std::vector<GenEnemy*> genEnemys;
    // Where the HUD leaves room (world units; content): formation rows start `formationTop` below the
    // top edge; bosses keep their paths and their place at or below `bossCeiling`; two bosses of one
    // level each keep to their side's half of the screen, their paths narrowed by `sharedBossSqueeze`.
    float formationTop = 1;
    float bossCeiling = 4.25f;
    float sharedBossSqueeze = 1;
    // Freestyle's pacing (content): a release every `freestyleInterval` s, the right spawner half an
    // interval later so the two sides take turns; the descent time falls from `freestyleStartSpeed` s by
    // one second every `freestyleRamp` s of play down to `freestyleMinSpeed` s (3 to 1.5 over 300 s).
    float freestyleInterval = 2.0f;
    float freestyleStartSpeed = 3.0f;
    float freestyleMinSpeed = 1.5f;
    float freestyleRamp = 200.0f;

    GenEnemy();
    void Load(ContentReader& reader) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void CallSetupEnemy();
    void ClearListPath();
    /// Makes room ahead of play for the points of a release along a path of `points` points.
    void ReservePoints(std::size_t points);
    /// Stops the routines and destroys every enemy and boss this spawner released.
    void DestroyAllChildren();

    /// The points an enemy of a placement mode flies, from path `P`, into `out` (its storage reused):
    /// `right` side spawner, `n` enemies released before it in this level, `recordCount` the record's
    /// count, `w` the world width. False, and nothing placed, for an unknown mode.
    static bool PlacePoints(const std::vector<Vector3>& P, int mode, bool right, int n, int recordCount,
                            float w, std::vector<Vector3>& out);
    /// Freestyle descent time after `elapsed` seconds of the endless routine.
    float FreestyleSpeed(double elapsed) const;

    bool isRight() const;
    /// Whether this spawner's record of `level` releases a boss.
    bool ReleasesBoss(int level) const;
    /// Keeps a boss's path under the HUD and, when both spawners release a boss this level, in this
    /// spawner's half of the screen.
    void FitBossPath(std::vector<Vector3>& points) const;

  private:
    std::vector<Vector3> placed_;  // the points of the enemy being released

    Routine SetupEnemy();
    Routine SetupEnemy2();
    /// Level start (step 2 of the wave routine); false once the levels are exhausted.
    bool StartLevel();
    int Remaining() const;
    bool NoEnemyLeft() const;
    void ReleaseEnemy();
};

}  // namespace sky
