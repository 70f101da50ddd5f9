#pragma once
// Makes the enemies and bosses of the wave table ahead of need, so no level start builds templates in a
// frame of play. On the spawners' common parent (active while the spawners themselves are off): it reads
// the table once and then, every frame, makes up to `perFrame` instances in the object pool until each
// template of a spawner's list has as many as its most crowded level releases (both spawners' shares
// added), and each Freestyle template as many as can fall at once. After a run's clean-up has destroyed
// the enemies that were out, it makes them again. It also makes room in the tweens for all of them
// flying at once, and in the spawners and each enemy made for the points of the longest path.
//
// What the waves bring into play besides themselves too: the first instance made of each template tells
// what its shot controllers have in flight at once per bullet template (each controller's busiest
// pattern) and which pooled effects its death throws (explosions, coins, pickups) and its hits make. Once
// every template is known, each bullet template's need is the most that one level's releases (both
// spawners' added) and the scene's own shooters (the ship's guns) have in flight together; each effect's
// the most one level's deaths throw, and of a hit effect as many as the ship has bullets in flight. The
// bullet pool is filled up a few per frame, and the effects. Bullets stay in their pool through a run's
// clean-up, so they are made once. A boss's reward is never returned: as many as all the levels of a run
// can drop, made from the start like the rest and, once made, made again only while no run is in play
// (the spawners are off).
//
// Content fields: "perFrame" (enemies made in one frame), "bulletsPerFrame" (bullets made in one frame),
// "effectsPerFrame" (effects made in one frame), each at least 1.

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "platform/Component.h"

namespace sky {

class Data;
class GameObject;
class GenEnemy;
struct Template;

class WavePreparer : public Component {
  public:
    int perFrame = 1;
    int bulletsPerFrame = 1;
    int effectsPerFrame = 1;

    void Load(ContentReader& reader) override;
    void Start() override;
    void Update() override;

    struct Need {
        const Template* prefab;
        GameObject* parent;  // where the instance waits: the spawner of the first level that uses it
        int count;
    };
    /// What the spawners under this object need, in the order of the levels that first use it.
    const std::vector<Need>& plan() const { return plan_; }
    /// The bullets to make, once every template has been seen (parent unused: they wait in the bullet pool).
    const std::vector<Need>& bullets() const { return bullets_; }
    /// The pooled effects to make (explosions, coins, pickups, hits), once every template has been seen.
    const std::vector<Need>& effects() const { return effects_; }
    /// The bosses' rewards to make, once every template has been seen.
    const std::vector<Need>& rewards() const { return rewards_; }

  private:
    void Plan(const GenEnemy& spawner, const Data& table, int firstRecord);
    static void Merge(const std::vector<Need>& share, std::vector<Need>& into);
    void ReserveFlights(const std::vector<GenEnemy*>& spawners);
    static void Add(const Template* prefab, GameObject* parent, int count, std::vector<Need>& into);
    void Keep(const std::vector<Need>& level, std::size_t k, std::vector<Need>& mine);
    void MakeRoom(GameObject& instance);
    template <class Made>
    void TopUp(const std::vector<Need>& needs, std::size_t& next, int budget, Made made);
    void PrepareBullets();

    // What one instance brings into play at once besides itself.
    struct InPlay {
        std::vector<Need> bullets;  // in flight from its guns
        std::vector<Need> drops;    // explosions, coins and pickups of its death
        std::vector<Need> hits;     // the effects its parts make where the ship's bullets hit
        std::vector<Need> rewards;  // a boss's reward, made for good
    };
    std::vector<Need> InFlight(GameObject& shooters, float slowest) const;
    InPlay InPlayOf(GameObject& instance) const;
    std::vector<Need> Busiest(const std::vector<Need>& base, std::vector<Need> InPlay::*part) const;
    void PlanLoads();

    bool RunInPlay() const;
    bool Met(const std::vector<Need>& needs) const;

    std::vector<Need> plan_, bullets_, effects_, rewards_;
    std::vector<GenEnemy*> spawners_;
    std::vector<std::vector<Need>> levels_;              // what each level (Freestyle last) has out
    std::vector<Need> guns_;                             // the scene's own shooters' bullets in flight
    std::unordered_map<const Template*, InPlay> loads_;  // per template, read from its first instance
    GameObject* objectPool_ = nullptr;                   // where effects wait
    std::size_t next_ = 0;                               // the first need not known to be met
    std::size_t nextEffect_ = 0;
    std::size_t nextReward_ = 0;
    bool loadsPlanned_ = false;
    bool rewardsMade_ = false;    // all of them, once: from then on taken ones are made between runs
    std::size_t nextBullet_ = 0;  // the first bullet need not met
    float flight_ = 0;            // world units a bullet can fly on screen
    float height_ = 0;            // of the visible world
    std::size_t longest_ = 0;     // points of the longest wave path
};

}  // namespace sky
