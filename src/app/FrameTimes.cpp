/*
 * Formats one line of text per frame into a stream that Open has to open first; ThreadCpuMs is
 * independent of it.
 */
#include "app/FrameTimes.h"

#include <time.h>

#include <cstdio>

namespace sky {

std::string FrameTimes::Open(const std::string& path) {
    file_.open(path, std::ios::trunc);
    if (!file_) return "cannot write the frame times to " + path;
    file_ << "# frame game_ms present_gap_ms present_cpu_ms\n";
    return "";
}

void FrameTimes::Add(long long frame, double gameMs, double presentGapMs, double presentCpuMs) {
    char line[128];
    std::snprintf(line, sizeof line, "%lld %.3f %.3f %.3f\n", frame, gameMs, presentGapMs, presentCpuMs);
    file_ << line;
}

double FrameTimes::ThreadCpuMs() {
    timespec t{};
    // The clock counts for the calling thread, so compare readings of one thread; 2 s and 500000
    // ns give 2000.5.
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0;
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace sky
