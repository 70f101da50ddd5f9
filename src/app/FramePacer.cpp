#include "app/FramePacer.h"

#include <thread>

namespace sky {

FramePacer::FramePacer(Clock::duration period) : FramePacer(period, Hooks{}) {}

FramePacer::FramePacer(Clock::duration period, Hooks hooks) : period_(period), hooks_(std::move(hooks)) {
    if (!hooks_.sleep) hooks_.sleep = [](Clock::duration d) { std::this_thread::sleep_for(d); };
    if (!hooks_.yield) hooks_.yield = [] { std::this_thread::yield(); };
}

void FramePacer::Wait() {
    Clock::time_point now = hooks_.now();
    if (!started_) {
        due_ = now;
        started_ = true;
    }
    due_ += period_;
    if (now >= due_) {
        if (now - due_ > period_) due_ = now;
        return;
    }
    if (due_ - now > kSpinMargin) hooks_.sleep(due_ - now - kSpinMargin);
    while (hooks_.now() < due_) hooks_.yield();
}

}  // namespace sky
