#pragma once
// Paces frames to a fixed period when the display does not (vsync off, or a driver that ignores it).
// Frames are due on an absolute schedule, start + k x period, so the error of one wake-up never carries
// into the next: it sleeps coarsely until shortly before the frame is due, then yields until it is.

#include <chrono>
#include <functional>

namespace sky {

class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;
    /// Stand-ins for the clock and the waits (tests).
    struct Hooks {
        std::function<Clock::time_point()> now = [] { return Clock::now(); };
        std::function<void(Clock::duration)> sleep;  ///< default: std::this_thread::sleep_for
        std::function<void()> yield;                 ///< default: std::this_thread::yield
    };
    /// A sleep wakes up to this late; the rest of the wait is spent yielding.
    static constexpr Clock::duration kSpinMargin = std::chrono::milliseconds(2);

    explicit FramePacer(Clock::duration period);
    FramePacer(Clock::duration period, Hooks hooks);

    /// Returns when the next frame is due. A frame that overran its slot by more than a whole period
    /// starts the schedule again from now instead of rushing through the frames it missed.
    void Wait();
    Clock::duration period() const { return period_; }

  private:
    Clock::duration period_;
    Hooks hooks_;
    Clock::time_point due_{};
    bool started_ = false;
};

}  // namespace sky
