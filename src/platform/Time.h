#pragma once
// The engine clock. Game time is scaled: it stands still while timeScale is 0.

#include <cstdint>

namespace sky {

struct Time {
    static constexpr float kFixedDeltaTime = 0.02f;       ///< seconds of game time per physics step
    static constexpr float kMaxFrameDelta = 1.0f / 3.0f;  ///< longest frame the clock accepts (s)

    double time = 0;      ///< game time since start (s), scaled
    float deltaTime = 0;  ///< scaled duration of the current frame (s)
    float fixedDeltaTime = kFixedDeltaTime;
    float timeScale = 1;      ///< 0 pauses everything scaled; 1 is normal speed
    double unscaledTime = 0;  ///< real frame time accumulated (s)
    float unscaledDeltaTime = 0;
    double fixedTime = 0;  ///< game time of the last physics step
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;  ///< true while physics-step notifications run

    /// The frame time the current code should use: the physics step inside FixedUpdate, else deltaTime.
    float StepTime() const { return inFixedStep ? fixedDeltaTime : deltaTime; }
};

}  // namespace sky
