#pragma once
// The enemies' part of the state snapshot of scripted sessions, from the spawners' common parent (which
// is always there, while the spawners themselves may not have run yet): each spawner's "isQueue" and
// "speedMove" beside what the run controller writes for it, "counts"."bosses", "boss", the first
// active boss, "bosses", the round hit shapes of each boss, and "slotted", those of the enemies that
// hold their formation slot.

#include <nlohmann/json_fwd.hpp>

#include "platform/Component.h"

namespace sky {

class EnemySnapshot : public Component {
  public:
    void Awake() override;
    void OnDestroy() override;

  private:
    void Write(nlohmann::json& s) const;
    static nlohmann::json Shapes(const GameObject& o);
};

}  // namespace sky
