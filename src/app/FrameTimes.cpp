#include "app/FrameTimes.h"

#include <cstdio>

namespace sky {

std::string FrameTimes::Open(const std::string& path) {
    file_.open(path, std::ios::trunc);
    if (!file_) return "cannot write the frame times to " + path;
    file_ << "# frame game_ms present_gap_ms\n";
    return "";
}

void FrameTimes::Add(long long frame, double gameMs, double presentGapMs) {
    char line[96];
    std::snprintf(line, sizeof line, "%lld %.3f %.3f\n", frame, gameMs, presentGapMs);
    file_ << line;
}

}  // namespace sky
