// Background priority is the calling thread's alone: the thread that takes it runs under idle
// scheduling, and the rest of the process (the frame thread) keeps its own.
#include <gtest/gtest.h>

#include <thread>

#include "platform/sdl/BackgroundPriority.h"

#ifdef __linux__
#include <sched.h>
#endif

namespace sky {
namespace {

#ifdef __linux__
TEST(BackgroundPriority, OnlyTheCallingThreadGoesIdle) {
    const int before = sched_getscheduler(0);
    int worker = -1;
    std::thread([&] {
        TakeBackgroundPriority();
        worker = sched_getscheduler(0);
    }).join();
    EXPECT_EQ(worker, SCHED_IDLE);
    EXPECT_EQ(sched_getscheduler(0), before) << "the caller's thread only";
    int later = -1;
    std::thread([&] { later = sched_getscheduler(0); }).join();
    EXPECT_EQ(later, before) << "threads started afterwards are not background ones";
}
#endif

}  // namespace
}  // namespace sky
