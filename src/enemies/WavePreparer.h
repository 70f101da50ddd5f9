#pragma once
// Makes the enemies and bosses of the wave table ahead of need, so no level start builds templates in a
// frame of play. On the spawners' common parent (active while the spawners themselves are off): it reads
// the table once and then, every frame, makes up to `perFrame` instances in the object pool until each
// template of a spawner's list has as many as its most crowded level releases (both spawners' shares
// added), and each Freestyle template as many as can fall at once. After a run's clean-up has destroyed
// the enemies that were out, it makes them again. It also makes room in the tweens for all of them
// flying at once.
//
// Content fields: "perFrame" (instances made in one frame, at least 1).

#include <cstddef>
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

  private:
    void Plan(const GenEnemy& spawner, const Data& table, int firstRecord);
    void Merge(const std::vector<Need>& share);
    void ReserveFlights(const std::vector<GenEnemy*>& spawners);
    void Add(const Template* prefab, GameObject* parent, int count, std::vector<Need>& into) const;

    std::vector<Need> plan_;
    std::size_t next_ = 0;  // the first need not known to be met
};

}  // namespace sky
