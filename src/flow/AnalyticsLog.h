#pragma once
// Named analytics events as the game logs them (no parameters). Every event is kept, in order, for the
// session's snapshot, and handed to the analytics service once one has routed itself here.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class AnalyticsLog {
public:
    /// Receives each event after it is recorded; an empty route only records.
    using Route = std::function<void(std::string_view name)>;

    /// Records `name` and passes it to the route. Main thread only.
    static void LogEvent(std::string_view name);
    /// Every event logged since start or the last Clear(), oldest first.
    static const std::vector<std::string>& Events();
    static void Clear();
    /// Replaces the route (the analytics service sets itself; empty to detach). Returns the previous one.
    static Route SetRoute(Route route);
};

}  // namespace sky
