#pragma once
// Where a scripted session's lines come from: a file, or standard input for "-". Opened once for the
// headless and the windowed session alike, and read a bounded line at a time, so a device that never
// ends a line (/dev/zero) cannot fill the memory.

#include <fstream>
#include <istream>
#include <string>
#include <vector>

namespace sky {

class ScriptFile {
  public:
    /// Longest line accepted, in bytes (without the newline).
    static constexpr std::size_t kMaxLine = 4096;
    enum class Read { Line, End, TooLong };

    /// Opens `path` ("-": standard input). Returns "" or one message saying what is wrong.
    std::string Open(const std::string& path);
    /// A stream that is already open (tests, replays read from memory).
    void Use(std::istream& in) { in_ = &in; }
    /// The next line, without its newline (and a carriage return before it).
    Read NextLine(std::string& line);
    /// The words of a line, split at white space.
    static std::vector<std::string> Words(const std::string& line);

  private:
    std::ifstream file_;
    std::istream* in_ = nullptr;
};

}  // namespace sky
