#pragma once
// The enemies' part of the state snapshot of scripted sessions, from the spawners' common parent (which
// is always there, while the spawners themselves may not have run yet): each spawner's "isQueue" and
// "speedMove" beside what the run controller writes for it, "counts"."bosses", and "boss", the first
// active boss.

#include <nlohmann/json_fwd.hpp>

#include "platform/Component.h"

namespace sky {

class EnemySnapshot : public Component {
  public:
    void Awake() override;
    void OnDestroy() override;

  private:
    void Write(nlohmann::json& s) const;
};

}  // namespace sky
