#pragma once
// The sixteen flight paths. Each is a list of points (z = 0) that an enemy passes through in order,
// starting from its spawner; `listPath[k]` is `waypointsk`, the index the wave records use.

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace sky {

class Path : public Component {
  public:
    using Points = std::vector<Vector3>;

    Points waypoints0, waypoints1, waypoints2, waypoints3, waypoints4, waypoints5, waypoints6, waypoints7,
        waypoints8, waypoints9, waypoints10, waypoints11, waypoints12, waypoints13, waypoints14, waypoints15;
    std::vector<Points> listPath;

    Path();
    /// Lists the sixteen tables in index order.
    void Awake() override;
};

}  // namespace sky
