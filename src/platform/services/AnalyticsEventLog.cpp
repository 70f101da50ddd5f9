/*
 * Stamps each named event with the current UTC time and hands it as one JSON object to the
 * JsonLinesFile, whose result LogEvent returns.
 */
#include "platform/services/AnalyticsEventLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

namespace sky {
namespace {
std::string UtcNow() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The milliseconds within the second: 1500 since the epoch gives 500, printed as .500; 7 is
    // printed as .007.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms));
    return text;
}
}  // namespace

AnalyticsEventLog::AnalyticsEventLog(const std::filesystem::path& dataDir) : out_(dataDir / kFileName) {}

bool AnalyticsEventLog::LogEvent(std::string_view name) {
    return out_.Append({{"name", std::string(name)}, {"time", UtcNow()}});
}

}  // namespace sky
