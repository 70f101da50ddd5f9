#pragma once
// The --frame-times file: one line per windowed frame after a header line,
//   # frame game_ms present_gap_ms present_cpu_ms
//   <frame index> <game work of the frame in ms> <time since the previous present in ms>
//   <processor time the frame's thread spent finishing the picture and presenting it, in ms>
// The game work is the engine's frame with its drawing commands, without any waiting. Under a software
// GL the picture is rasterised on the frame's own thread when it is finished or presented, so a late
// present with a present_cpu_ms as long as its gap was drawing, and one with little was waiting.

#include <fstream>
#include <string>

namespace sky {

class FrameTimes {
  public:
    /// Creates the file and writes the header; returns "" or what went wrong.
    std::string Open(const std::string& path);
    bool open() const { return file_.is_open(); }
    void Add(long long frame, double gameMs, double presentGapMs, double presentCpuMs);
    /// Processor time used by the calling thread so far, in ms; 0 where the system does not tell.
    static double ThreadCpuMs();

  private:
    std::ofstream file_;
};

}  // namespace sky
