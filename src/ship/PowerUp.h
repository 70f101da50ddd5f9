#pragma once
// The ship's timed power-ups, in the order their timers advance every frame.

#include <cstddef>

namespace sky {

enum class PowerUp {
    Item,  ///< the general countdown: its expiry takes every timed effect off at once
    Aim,
    Spread,  ///< the spread gun
    Laser,
    Shield,
    Magnet,
};

inline constexpr std::size_t kPowerUpKinds = 6;

constexpr std::size_t Index(PowerUp kind) {
    return static_cast<std::size_t>(kind);
}

}  // namespace sky
