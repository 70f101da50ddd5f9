#pragma once
// The one seedable random source of a session. Its draws are defined here (not by the standard
// library's distributions) so the same seed gives the same game on every machine.

#include <cstdint>

namespace sky {

class Random {
  public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);

    /// Uniform integer in the half-open range [minInclusive, maxExclusive); min when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    /// Uniform float in the closed range [min, max].
    float Range(float min, float max);
    /// Uniform float in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }
    std::uint64_t NextU64();

  private:
    std::uint64_t s_[4]{};
};

}  // namespace sky
