#pragma once
// The analytics service: named events without parameters, kept as JSON lines
// {"name": "...", "time": "2025-01-31T12:00:00.000Z"} (UTC, milliseconds) in a file of the user's data
// folder. Names are kept unchanged, spaces and capitals included. Thread-safe.

#include <filesystem>
#include <string_view>

#include "platform/services/JsonLinesFile.h"

namespace sky {

class AnalyticsEventLog {
  public:
    /// The file name inside the data folder.
    static constexpr const char* kFileName = "analytics.jsonl";

    explicit AnalyticsEventLog(const std::filesystem::path& dataDir);
    const std::filesystem::path& file() const { return out_.file(); }
    /// Records one event now. Returns whether it was written.
    bool LogEvent(std::string_view name);

  private:
    JsonLinesFile out_;
};

}  // namespace sky
