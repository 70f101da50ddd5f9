// Background priority is the calling thread's alone: the thread that takes it runs at the lowest
// ordinary priority, and the rest of the process (the frame thread) keeps its own.
#include <gtest/gtest.h>

#include <thread>

#include "platform/sdl/BackgroundPriority.h"

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace sky {
namespace {

#ifdef __linux__
int ThreadNice() {
    return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
}

TEST(BackgroundPriority, OnlyTheCallingThreadGoesLow) {
    const int before = ThreadNice();
    int worker = before;
    std::thread([&] {
        TakeBackgroundPriority();
        worker = ThreadNice();
    }).join();
    EXPECT_GT(worker, before);
    EXPECT_EQ(ThreadNice(), before) << "the caller's thread only";
    int later = -1;
    std::thread([&] { later = ThreadNice(); }).join();
    EXPECT_EQ(later, before) << "threads started afterwards are not background ones";
}
#endif

}  // namespace
}  // namespace sky
