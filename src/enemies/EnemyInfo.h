#pragma once
// One wave record: what one spawner releases in one Classic level.

namespace sky {

struct EnemyInfo {
    int idEnemy = 0;       ///< template of the spawner's `enemy` list; 0: template 0 or 1 at random
    int count = 0;         ///< enemies this spawner releases in the level
    bool isQueue = false;  ///< formation wave: fly to a slot at the end of the path, then dive
    float timeDelay = 0;   ///< seconds of pause after each release
    float speedMove = 0;   ///< seconds of each enemy's descent or run along its path
    int typePath = 0;      ///< placement mode 0…5
    int path = -1;         ///< flight path 0…15, or -1 for none

    EnemyInfo() = default;
    EnemyInfo(int idEnemy_, int count_, bool isQueue_, float timeDelay_, float speedMove_, int typePath_,
              int path_)
        : idEnemy(idEnemy_),
          count(count_),
          isQueue(isQueue_),
          timeDelay(timeDelay_),
          speedMove(speedMove_),
          typePath(typePath_),
          path(path_) {}
};

}  // namespace sky
