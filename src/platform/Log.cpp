/*
 * Sends a line either to an installed sink alone, or to the open debug file and, when asked,
 * standard error. Both kinds of line pass through Write under one mutex, which also covers changes
 * of destination, so threads cannot mix their lines.
 */
#include "platform/Log.h"

#include <cstdio>
#include <fstream>
#include <mutex>

namespace sky {
namespace {
struct State {
    std::mutex mutex;
    Log::Sink sink;
    std::ofstream file;
    bool verbose = false;
};
State& TheLog() {
    // Built on the first call, so code that runs during static initialization can log too.
    static State state;
    return state;
}

void Terminal(std::string_view text) {
    // A string_view need not end in a null, so its length is passed along.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

// Called with the mutex held.
void Write(State& s, std::string_view text, bool toTerminal) {
    if (s.sink) {
        // The mutex is held here, so a sink must not log itself.
        s.sink(text);
        return;
    }
    if (s.file.is_open()) {
        s.file << text << '\n';
        s.file.flush();  // a crash keeps every line written before it
    }
    if (toTerminal) Terminal(text);
}
}  // namespace

void Log::Line(std::string_view text) {
    State& s = TheLog();
    std::lock_guard lock(s.mutex);
    Write(s, text, true);
}

void Log::Debug(std::string_view text) {
    State& s = TheLog();
    std::lock_guard lock(s.mutex);
    Write(s, text, s.verbose);
}

void Log::ToFile(const std::filesystem::path& file, bool verbose) {
    State& s = TheLog();
    std::lock_guard lock(s.mutex);
    s.verbose = verbose;
    s.file.close();
    s.file.clear();
    if (file.empty()) return;
    std::error_code ignored;  // a folder that cannot be made shows as a file that cannot be opened
    std::filesystem::create_directories(file.parent_path(), ignored);
    s.file.open(file, std::ios::app);
    // Terminal is called directly because Line would lock the held mutex again.
    if (!s.file.is_open()) Terminal("skyraid: cannot write the debug log " + file.string());
}

Log::Sink Log::SetSink(Sink sink) {
    State& s = TheLog();
    std::lock_guard lock(s.mutex);
    Sink previous = std::move(s.sink);
    s.sink = std::move(sink);
    return previous;
}

}  // namespace sky
