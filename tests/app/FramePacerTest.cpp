// The pacer on a stand-in clock: wake-ups land on the absolute schedule whatever each frame's work
// and however late the sleeps wake, and an overrun restarts the schedule instead of bursting.
#include <gtest/gtest.h>

#include <vector>

#include "app/FramePacer.h"

namespace sky {
namespace {
using namespace std::chrono_literals;
using Clock = FramePacer::Clock;

struct FakeTime {
    Clock::time_point now{};
    Clock::duration oversleep = 0us;  // every sleep wakes this much late
    int sleeps = 0;
    FramePacer::Hooks Hooks() {
        return {.now = [this] { return now; },
                .sleep = [this](Clock::duration d) { now += d + oversleep, ++sleeps; },
                .yield = [this] { now += 50us; }};
    }
};

TEST(FramePacer, WakesOnTheAbsoluteScheduleWhateverTheWork) {
    for (Clock::duration oversleep : {Clock::duration(0us), Clock::duration(1500us)}) {
        FakeTime t;
        t.oversleep = oversleep;
        const Clock::duration period = std::chrono::duration_cast<Clock::duration>(1s) / 60;
        FramePacer pacer(period, t.Hooks());
        const Clock::time_point start = t.now;
        pacer.Wait();  // the schedule starts here
        const std::vector<Clock::duration> work = {3ms, 12ms, 0ms, 16ms, 7ms, 1ms};
        for (size_t k = 0; k < work.size(); ++k) {
            t.now += work[k];
            pacer.Wait();
            Clock::time_point due = start + period * static_cast<int>(k + 2);
            EXPECT_GE(t.now, due) << "frame " << k;
            EXPECT_LT(t.now - due, 100us) << "frame " << k << ": woke late by a spin step at most";
        }
        EXPECT_GT(t.sleeps, 0) << "long waits sleep instead of spinning";
    }
}

TEST(FramePacer, AFrameThatOverranRestartsTheSchedule) {
    FakeTime t;
    const Clock::duration period = 10ms;
    FramePacer pacer(period, t.Hooks());
    pacer.Wait();
    t.now += 35ms;  // three slots missed
    Clock::time_point late = t.now;
    pacer.Wait();
    EXPECT_EQ(t.now, late) << "a late frame goes at once";
    pacer.Wait();
    EXPECT_GE(t.now, late + period) << "and the next one waits a whole period, no catch-up burst";
    EXPECT_LT(t.now, late + period + 100us);
}

}  // namespace
}  // namespace sky
