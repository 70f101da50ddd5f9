#pragma once
// Paces frames to a fixed period when the display does not (vsync off, or a driver that claims it and
// returns at once). Frames are due on an absolute schedule, start + k x period, so the error of one
// wake-up never carries into the next: it sleeps until shortly before the frame is due, then spins
// until it is. It never yields: on a busy core a yield hands the rest of a scheduler tick (4 ms) to
// whatever else runs there.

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
        std::function<void()> spin;                  ///< one turn of the final wait; default: nothing
    };
    /// A sleep usually wakes this late (measured on a loaded machine: median 0.09 ms; the rare later
    /// wake-ups are the thread waiting for its core, which spinning would not avoid either); the rest of
    /// the wait is spent spinning.
    static constexpr Clock::duration kSpinMargin = std::chrono::microseconds(300);
    /// Presents in a row that came back within 3/4 of a period before a display said to pace is
    /// taken not to.
    static constexpr int kShortPresentsToDistrust = 10;

    /// `displayPaces`: presents wait for the display's refresh (vsync), so Wait() leaves pacing to it.
    FramePacer(Clock::duration period, bool displayPaces);
    FramePacer(Clock::duration period, bool displayPaces, Hooks hooks);

    /// Returns when the next frame is due; at once while the display paces. A frame that overran its
    /// slot by more than a whole period starts the schedule again from now instead of rushing through
    /// the frames it missed.
    void Wait();
    /// Notes the time between the last two presents. Once the display has been found not to pace,
    /// the pacer paces for the rest of the session (its own paced presents then look like vsync's).
    void Presented(Clock::duration gap);
    /// Whether Wait() paces.
    bool pacing() const { return !displayPaces_; }
    Clock::duration period() const { return period_; }

  private:
    Clock::duration period_;
    bool displayPaces_;
    Hooks hooks_;
    Clock::time_point due_{};
    bool started_ = false;
    int shortPresents_ = 0;
};

}  // namespace sky
