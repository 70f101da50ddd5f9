/*
 * Holds a loop to a fixed period by sleeping and then spinning, or leaves that to the display
 * until its frames come too fast.
 */
#include "app/FramePacer.h"

#include <thread>

namespace sky {

FramePacer::FramePacer(Clock::duration period, bool displayPaces)
    : FramePacer(period, displayPaces, Hooks{}) {}

FramePacer::FramePacer(Clock::duration period, bool displayPaces, Hooks hooks)
    : period_(period), displayPaces_(displayPaces), hooks_(std::move(hooks)) {
    if (!hooks_.sleep) hooks_.sleep = [](Clock::duration d) { std::this_thread::sleep_for(d); };
    if (!hooks_.spin) hooks_.spin = [] {};
}

void FramePacer::Wait() {
    if (displayPaces_) return;
    Clock::time_point now = hooks_.now();
    if (!started_) {
        due_ = now;
        started_ = true;
    }
    due_ += period_;
    if (now >= due_) {
        // More than a period late, the schedule restarts from now; otherwise a burst of frames
        // would follow.
        if (now - due_ > period_) due_ = now;
        return;
    }
    if (due_ - now > kSpinMargin) hooks_.sleep(due_ - now - kSpinMargin);
    while (hooks_.now() < due_) hooks_.spin();
}

void FramePacer::Presented(Clock::duration gap) {
    if (!displayPaces_) return;
    // Short means under three quarters of the period, below 12 ms for 16; one longer gap resets
    // the count.
    shortPresents_ = gap * 4 < period_ * 3 ? shortPresents_ + 1 : 0;
    if (shortPresents_ >= kShortPresentsToDistrust) displayPaces_ = false;
}

}  // namespace sky
