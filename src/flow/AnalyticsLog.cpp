/*
 * Appends each event to one process-wide list and then calls the current route, so a route reading
 * Events() finds the event already there. List and route are function-local statics, built on
 * first use.
 */
#include "flow/AnalyticsLog.h"

#include <utility>

namespace sky {
namespace {
std::vector<std::string>& Log() {
    static std::vector<std::string> events;
    return events;
}
AnalyticsLog::Route& CurrentRoute() {
    static AnalyticsLog::Route route;
    return route;
}
}  // namespace

void AnalyticsLog::LogEvent(std::string_view name, Reach reach) {
    Log().emplace_back(name);
    if (CurrentRoute()) CurrentRoute()(name, reach);
}

const std::vector<std::string>& AnalyticsLog::Events() {
    return Log();
}

void AnalyticsLog::Clear() {
    Log().clear();
}

AnalyticsLog::Route AnalyticsLog::SetRoute(Route route) {
    return std::exchange(CurrentRoute(), std::move(route));
}

}  // namespace sky
