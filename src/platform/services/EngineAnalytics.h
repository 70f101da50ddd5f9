#pragma once
// The engine's own analytics: custom events by name, numbered in the order they were sent since start
// and stamped with the frame and the game time, as JSON lines
// {"customEvent": "...", "seq": 1, "frame": 120, "gameTime": 2.0} in a file of the user's data folder.
// It also counts the events by name for the session. Main thread only.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/services/JsonLinesFile.h"

namespace sky {

class Engine;

class EngineAnalytics {
  public:
    static constexpr const char* kFileName = "engine_events.jsonl";

    explicit EngineAnalytics(const Engine& engine);
    const std::filesystem::path& file() const { return out_.file(); }
    /// Sends one custom event. Returns whether it was written.
    bool CustomEvent(std::string_view name);
    /// Events sent this session, by name.
    const std::map<std::string, int, std::less<>>& counts() const { return counts_; }

  private:
    const Engine& engine_;
    JsonLinesFile out_;
    long long seq_ = 0;
    std::map<std::string, int, std::less<>> counts_;
};

}  // namespace sky
