#pragma once
// Plain-line log, one line of text per call, no levels shown. Two kinds of line: `Line` for what the
// player should see (warnings and errors: the terminal and the debug log) and `Debug` for the services'
// debug lines (the debug log only; the terminal too when verbose). Tests may redirect every line.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace sky {

class Log {
  public:
    using Sink = std::function<void(std::string_view line)>;

    /// A warning or an error: standard error and the debug log (a newline is added).
    static void Line(std::string_view text);
    /// A debug line: the debug log; standard error only when verbose. Dropped while no debug log is open.
    static void Debug(std::string_view text);
    /// Appends every line to `file` from now on, and echoes debug lines to standard error when `verbose`.
    /// An empty path closes the file. A file that cannot be opened is reported once and left out.
    static void ToFile(const std::filesystem::path& file, bool verbose);
    /// Replaces where every line goes (both kinds); an empty sink restores the terminal and the debug
    /// log. Returns the previous sink.
    static Sink SetSink(Sink sink);
};

}  // namespace sky
