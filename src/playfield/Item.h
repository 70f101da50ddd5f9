#pragma once
// A pickup: coins and power-ups dropped by enemies. Coins spin; while the magnet runs an item near the
// ship is pulled in; touching the ship applies the item's effect and returns it to the object pool.

#include <string>
#include <vector>

#include "platform/Component.h"

namespace sky {

class PlaneController;

class Item : public Component {
  public:
    /// Kinds of pickup by `id`.
    enum Kind {
        Coin = 0,
        Repair = 1,
        Shield = 2,
        GunUpgrade = 3,
        BigCoin = 4,
        Aim = 5,
        Spread = 6,
        Bomb = 7,
        Laser = 8,
        Magnet = 9
    };
    int id = 0;
    int layerPlayer = 0;            ///< layer mask searched for the ship (bit n = layer n)
    std::vector<std::string> coin;  ///< coin looks; a dropped coin takes one of the first three
    float magnetRadius = 1.0f;      ///< the magnet's reach around the item (world units)
    float magnetSpeed = 10.0f;      ///< world units per second the magnet pulls the item at

    Item();
    void Load(ContentReader& reader) override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    /// Returns the item to the object pool (the screen walls call it).
    void DestroyItem();

  private:
    void ApplyEffect(PlaneController& ship);
};

}  // namespace sky
