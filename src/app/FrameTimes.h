#pragma once
// The --frame-times file: one line per windowed frame after a header line,
//   # frame game_ms present_gap_ms
//   <frame index> <game work of the frame in ms> <time since the previous present in ms>
// The game work is the engine's frame with its drawing, without any waiting.

#include <fstream>
#include <string>

namespace sky {

class FrameTimes {
  public:
    /// Creates the file and writes the header; returns "" or what went wrong.
    std::string Open(const std::string& path);
    bool open() const { return file_.is_open(); }
    void Add(long long frame, double gameMs, double presentGapMs);

  private:
    std::ofstream file_;
};

}  // namespace sky
