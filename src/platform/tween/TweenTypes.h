#pragma once
// The small value types of the tween API.

#include <cstdint>

namespace sky {

/// Easing curves: map the time fraction 0…1 to the value fraction (0 → 0, 1 → 1; OutBack overshoots).
enum class Ease { Linear, OutQuad, InQuad, InOutQuad, OutBack, OutCubic, InOutSine };
constexpr Ease kDefaultEase = Ease::OutQuad;

/// Restart jumps back to the start value for every loop; Yoyo runs every second loop backwards.
enum class LoopType { Restart, Yoyo };

/// Linear: straight segments between the points. CatmullRom: a smooth curve through every point.
enum class PathType { Linear, CatmullRom };

/// Full3D moves x, y and z along the path. This is a 2D game, so both 2D modes take the path in the
/// x-y plane: the object moves in x and y, keeps its own z (the points' z is ignored), and turns
/// about z. Orientation (SetLookAt) always turns about z, in every mode.
enum class PathMode { Full3D, TopDown2D, Sidescroller2D };

/// Fast takes the shortest way (at most 180°); FastBeyond360 turns by the full difference, e.g. 0 → 720
/// is two whole turns.
enum class RotateMode { Fast, FastBeyond360 };

/// Refers to a tween across frames; resolves to nothing once the tween has completed or been killed.
struct TweenHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace sky
