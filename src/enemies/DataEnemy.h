#pragma once
// A spawner's list holder: the wave table's seven record fields as parallel lists, entry k for level k.
// DataEnemy_Right takes records 0…49, DataEnemy_Left records 50…99, when their object is created.

#include <vector>

#include "platform/Component.h"

namespace sky {

class DataEnemy : public Component {
  public:
    std::vector<int> idEnemy;
    std::vector<int> count;
    std::vector<bool> isQueue;
    std::vector<float> timeDelay;
    std::vector<float> speedMove;
    std::vector<int> typePath;
    std::vector<int> path;

    /// The first wave record this holder takes (0 right, 50 left).
    virtual int firstRecord() const = 0;

    void Awake() override;

  protected:
    /// Appends records [first, first + levels) of the stored table "data" to the seven lists.
    void Fill(int first);
};

class DataEnemy_Right : public DataEnemy {
  public:
    int firstRecord() const override { return 0; }
};

class DataEnemy_Left : public DataEnemy {
  public:
    int firstRecord() const override;
};

}  // namespace sky
