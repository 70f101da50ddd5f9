// The pacer on a stand-in clock: wake-ups land on the absolute schedule whatever each frame's work
// and however late the sleeps wake, an overrun restarts the schedule instead of bursting, and a
// display that claims vsync is trusted until its presents show it does not pace.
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
                .spin = [this] { now += 50us; }};
    }
};

TEST(FramePacer, WakesOnTheAbsoluteScheduleWhateverTheWork) {
    for (Clock::duration oversleep : {Clock::duration(0us), Clock::duration(200us)}) {
        FakeTime t;
        t.oversleep = oversleep;
        const Clock::duration period = std::chrono::duration_cast<Clock::duration>(1s) / 60;
        FramePacer pacer(period, false, t.Hooks());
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
    FramePacer pacer(period, false, t.Hooks());
    pacer.Wait();
    t.now += 35ms;  // three slots missed
    Clock::time_point late = t.now;
    pacer.Wait();
    EXPECT_EQ(t.now, late) << "a late frame goes at once";
    pacer.Wait();
    EXPECT_GE(t.now, late + period) << "and the next one waits a whole period, no catch-up burst";
    EXPECT_LT(t.now, late + period + 100us);
}

TEST(FramePacer, ADisplayThatClaimsVsyncIsTrustedUntilItsPresentsComeBackEarly) {
    const Clock::duration period = 16ms;
    struct Case {
        const char* display;
        Clock::duration gap;  // between its presents when nothing waits
        bool pacedInTheEnd;
    };
    for (const Case& c : {Case{"pacing display", 16ms, false}, Case{"display a little fast", 13ms, false},
                          Case{"display that returns at once", 1ms, true}}) {
        FakeTime t;
        FramePacer pacer(period, true, t.Hooks());
        for (int frame = 0; frame < 3 * FramePacer::kShortPresentsToDistrust; ++frame) {
            Clock::time_point start = t.now;
            pacer.Wait();
            if (t.now == start) t.now += c.gap;  // the present: vsync's wait, or none
            pacer.Presented(t.now - start);
        }
        EXPECT_EQ(pacer.pacing(), c.pacedInTheEnd) << c.display;
        if (!c.pacedInTheEnd) continue;
        Clock::time_point before = t.now;
        pacer.Wait();
        pacer.Wait();
        EXPECT_GE(t.now - before, period) << c.display << ": its own paced presents keep it pacing";
    }
}

}  // namespace
}  // namespace sky
