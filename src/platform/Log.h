#pragma once
// Plain-line debug log: one line of text per call, no levels. By default lines go to standard error;
// tests and the headless runner may redirect them.

#include <functional>
#include <string>
#include <string_view>

namespace sky {

class Log {
public:
    using Sink = std::function<void(std::string_view line)>;

    /// Writes one line (a newline is added by the sink).
    static void Line(std::string_view text);
    /// Replaces the sink; an empty sink restores standard error. Returns the previous sink.
    static Sink SetSink(Sink sink);
};

}  // namespace sky
